"""The C interface of liblight_ffi.z.so as ctypes declares it, and the library
that the calls go to."""

import ctypes
import threading
from typing import Optional

# The file name the system's loader searches for when no path is chosen.
DEFAULT_LIBRARY = "liblight_ffi.z.so"

# From the light service's header, light_service.h.
EFFECT_STEADY = 0
EFFECT_BLINK = 1
EFFECT_BREATHE = 2


class Record(ctypes.Structure):
    """OrvLightInfoOfC: one light, 28 bytes, alignment 4, no padding."""

    # Raw bytes rather than c_char, which would stop at the first zero byte.
    _fields_ = [
        ("name", ctypes.c_ubyte * 16),
        ("first_value", ctypes.c_uint32),  # the light's id
        ("second_value", ctypes.c_uint32),  # its capability bits
        ("third_value", ctypes.c_uint32),  # its colour zones
    ]


RECORD_SIZE = 28


class ColorValue(ctypes.Structure):
    """LightColorValue: 0x00RRGGBB."""

    _fields_ = [("rgb", ctypes.c_uint32)]


class Effect(ctypes.Structure):
    """LightEffect, the record that turn_on_light hands to the service."""

    _fields_ = [
        ("color", ColorValue),
        ("mode", ctypes.c_uint32),
        ("on_ms", ctypes.c_uint32),
        ("off_ms", ctypes.c_uint32),
    ]


# The records arrive as a plain address: for an empty list it is 4, which
# must not be read, and ctypes must not try to.
AllocCMemCallback = ctypes.CFUNCTYPE(
    ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint64
)

_lock = threading.Lock()
_library: Optional[ctypes.CDLL] = None


def _open(path: str) -> ctypes.CDLL:
    # A record declared otherwise than the library's would read every light
    # wrong; ctypes lays it out by the platform's C rules, which this checks.
    if ctypes.sizeof(Record) != RECORD_SIZE:
        raise ImportError(f"the light record is {ctypes.sizeof(Record)} bytes, not {RECORD_SIZE}")
    # CDLL, not PyDLL: the interpreter's lock is released during each call.
    library = ctypes.CDLL(path)
    library.get_light_info.argtypes = [AllocCMemCallback, ctypes.c_void_p, ctypes.c_void_p]
    library.turn_on_light.argtypes = [ctypes.c_uint32, ctypes.POINTER(Effect)]
    library.turn_on_multi_lights.argtypes = [
        ctypes.c_uint32,
        ctypes.POINTER(ColorValue),
        ctypes.c_size_t,
    ]
    library.turn_off_light.argtypes = [ctypes.c_uint32]
    for name in ("get_light_info", "turn_on_light", "turn_on_multi_lights", "turn_off_light"):
        getattr(library, name).restype = ctypes.c_int32
    return library


def load(path: str) -> None:
    """Loads the library from path, to which every later call goes.

    Without it the first call loads liblight_ffi.z.so wherever the system's
    loader finds it. Raises OSError when the file cannot be loaded.
    """
    global _library
    library = _open(path)
    with _lock:
        _library = library


def library() -> ctypes.CDLL:
    """The library chosen by load(), or else the one the loader finds."""
    global _library
    with _lock:
        if _library is None:
            _library = _open(DEFAULT_LIBRARY)
        return _library
