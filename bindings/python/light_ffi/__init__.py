"""The device's lights through liblight_ffi.z.so: list them, switch them.

    import light_ffi
    for light in light_ffi.lights():
        print(light)

Every call goes to the library through ctypes, which releases the
interpreter's lock for the time of the call; calls from several threads at
once are safe. A call that answers a status other than 0 raises a LightError
carrying it.
"""

__version__ = "1.0.0"

from ._calls import lights, turn_off, turn_on, turn_on_multi
from ._errors import (
    BadColor,
    BadEffect,
    LightError,
    LightIOError,
    NoSuchLight,
    PermissionDenied,
    Unsupported,
)
from ._light import Capability, Light
from ._native import load

# Shown as light_ffi.NoSuchLight, not as the module that defines it.
for _public in (
    BadColor,
    BadEffect,
    Capability,
    Light,
    LightError,
    LightIOError,
    NoSuchLight,
    PermissionDenied,
    Unsupported,
):
    _public.__module__ = __name__
del _public

__all__ = [
    "BadColor",
    "BadEffect",
    "Capability",
    "Light",
    "LightError",
    "LightIOError",
    "NoSuchLight",
    "PermissionDenied",
    "Unsupported",
    "lights",
    "load",
    "turn_off",
    "turn_on",
    "turn_on_multi",
]
