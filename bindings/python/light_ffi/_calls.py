"""The four calls. Every argument is checked against its C type before the
library is called, so a value that C cannot hold switches nothing; any other
value goes to the library as it is, and the light service decides.

A call is a few of the library's nanoseconds inside ctypes' own cost, and
the binding keeps its share of it small: an exact int within range is
checked in line, and the checks for anything else (a Light, an object with
__index__, a bool, a value out of range) run only for those."""

import ctypes
import operator
from typing import Dict, Iterable, List, Optional, Tuple, Union

from . import _native
from ._errors import error_for
from ._light import Capability, Light

_UINT32_MAX = 0xFFFFFFFF

# What the callback answers when it failed; get_light_info returns it, and
# the callback's own error is raised in its place.
_CALLBACK_FAILED = -1

_byref = ctypes.byref
_Effect = _native.Effect


def _uint32(value: object, what: str) -> int:
    # A bool is an int to Python, but True as a colour or an id is a mistake.
    if isinstance(value, bool):
        raise TypeError(f"{what} must be an int, not bool")
    try:
        number = operator.index(value)  # type: ignore[arg-type]
    except TypeError:
        raise TypeError(f"{what} must be an int, not {type(value).__name__}") from None
    if not 0 <= number <= _UINT32_MAX:
        raise ValueError(f"{what} {number} is outside 0..{_UINT32_MAX}")
    return number


def _light_id(light: object) -> int:
    return _uint32(light.id if isinstance(light, Light) else light, "light id")


def _times(times: object, what: str) -> Tuple[int, int]:
    if not isinstance(times, (tuple, list)) or len(times) != 2:
        raise TypeError(f"{what} must be a pair (on_ms, off_ms), not {times!r}")
    return _uint32(times[0], f"{what} on_ms"), _uint32(times[1], f"{what} off_ms")


def _timed(color: int, mode: int, times: Tuple[int, int], what: str) -> _native.Effect:
    """The effect of a blink or a breathe of times, (on_ms, off_ms)."""
    if times.__class__ is tuple and len(times) == 2:
        on_ms, off_ms = times
        if (
            on_ms.__class__ is int
            and off_ms.__class__ is int
            and 0 <= on_ms <= _UINT32_MAX
            and 0 <= off_ms <= _UINT32_MAX
        ):
            return _Effect(color, mode, on_ms, off_ms)
    on_ms, off_ms = _times(times, what)
    return _Effect(color, mode, on_ms, off_ms)


# Capabilities by their bits: making an IntFlag member costs more than the
# rest of a light.
_capabilities: Dict[int, Capability] = {}


def _capability(bits: int) -> Capability:
    capabilities = _capabilities.get(bits)
    if capabilities is None:
        capabilities = _capabilities.setdefault(bits, Capability(bits))
    return capabilities


def _copy(records: int, records_size: int) -> List[Light]:
    """Copies the lights out of the records, which are the library's only
    until the callback returns."""
    count = records_size // _native.RECORD_SIZE
    if count == 0:
        return []  # records is then an address that must not be read
    data = ctypes.string_at(records, count * _native.RECORD_SIZE)
    known = _capabilities.get
    # The name ends at its first zero byte, or fills all 16. Capability(0) is
    # falsy, and takes the call.
    return [
        Light(light_id, name.split(b"\0", 1)[0], known(bits) or _capability(bits), zones)
        for name, light_id, bits, zones in _native.RECORD.iter_unpack(data)
    ]


def _receive(state: List[object], _context_b: object, records: int, records_size: int) -> int:
    # Nothing may escape into C: ctypes would print the error and hand the
    # library 0, which reads as success.
    try:
        state[0] = _copy(records, records_size)
        return 0
    except BaseException as error:  # MemoryError and KeyboardInterrupt too
        state[1] = error
        return _CALLBACK_FAILED


# One callback for every call, each of which hands it a state of its own.
_RECEIVE = _native.AllocCMemCallback(_receive)


def lights() -> List[Light]:
    """The device's lights, in the light service's order."""
    # The lights and the callback's error; made before the call, so that
    # keeping an error needs no memory.
    state: List[object] = [[], None]
    library = _native.loaded or _native.library()
    status = library.get_light_info(_RECEIVE, ctypes.py_object(state), None)
    found, failure = state
    if failure is not None:
        raise failure  # type: ignore[misc]
    if status:
        raise error_for(status, "get_light_info")
    return found  # type: ignore[return-value]


def turn_on(
    light: Union[Light, int],
    color: int,
    blink: Optional[Tuple[int, int]] = None,
    breathe: Optional[Tuple[int, int]] = None,
) -> None:
    """Switches light on in color, 0xRRGGBB: steady, or blinking or breathing
    with blink=(on_ms, off_ms) or breathe=(on_ms, off_ms)."""
    if light.__class__ is not int or not 0 <= light <= _UINT32_MAX:  # type: ignore[operator]
        light = _light_id(light)
    if color.__class__ is not int or not 0 <= color <= _UINT32_MAX:
        color = _uint32(color, "color")
    if blink is not None:
        if breathe is not None:
            raise ValueError("a light cannot blink and breathe at once")
        effect = _timed(color, _native.EFFECT_BLINK, blink, "blink")
    elif breathe is not None:
        effect = _timed(color, _native.EFFECT_BREATHE, breathe, "breathe")
    else:
        effect = _Effect(color, _native.EFFECT_STEADY, 0, 0)
    status = (_native.loaded or _native.library()).turn_on_light(light, _byref(effect))
    if status:
        raise error_for(status, "turn_on_light")


def turn_on_multi(light: Union[Light, int], colors: Iterable[int]) -> None:
    """Switches light on with one colour, 0xRRGGBB, for each of its zones."""
    if light.__class__ is not int or not 0 <= light <= _UINT32_MAX:  # type: ignore[operator]
        light = _light_id(light)
    values = colors if isinstance(colors, list) else list(colors)
    for color in values:
        if color.__class__ is not int or not 0 <= color <= _UINT32_MAX:
            values = [_uint32(color, "color") for color in values]
            break
    count = len(values)
    array = (_native.ColorValue * count)(*values)
    library = _native.loaded or _native.library()
    status = library.turn_on_multi_lights(light, array, ctypes.c_size_t(count))
    if status:
        raise error_for(status, "turn_on_multi_lights")


def turn_off(light: Union[Light, int]) -> None:
    """Switches light off."""
    if light.__class__ is not int or not 0 <= light <= _UINT32_MAX:  # type: ignore[operator]
        light = _light_id(light)
    status = (_native.loaded or _native.library()).turn_off_light(light)
    if status:
        raise error_for(status, "turn_off_light")
