"""The four calls. Every argument is checked against its C type before the
library is called, so a value that C cannot hold switches nothing; any other
value goes to the library as it is, and the light service decides."""

import ctypes
import operator
from typing import Iterable, List, Optional, SupportsIndex, Tuple, Union

from . import _native
from ._errors import error_for
from ._light import Capability, Light

_UINT32_MAX = 2**32 - 1

# What the callback answers when it failed; get_light_info returns it, and
# the callback's own error is raised in its place.
_CALLBACK_FAILED = -1


def _uint32(value: object, what: str) -> int:
    # A bool is an int to Python, but True as a colour or an id is a mistake.
    if isinstance(value, bool) or not isinstance(value, SupportsIndex):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    number = operator.index(value)
    if not 0 <= number <= _UINT32_MAX:
        raise ValueError(f"{what} {number} is outside 0..{_UINT32_MAX}")
    return number


def _light_id(light: object) -> int:
    return _uint32(light.id if isinstance(light, Light) else light, "light id")


def _times(times: object, what: str) -> Tuple[int, int]:
    if not isinstance(times, (tuple, list)) or len(times) != 2:
        raise TypeError(f"{what} must be a pair (on_ms, off_ms), not {times!r}")
    return _uint32(times[0], f"{what} on_ms"), _uint32(times[1], f"{what} off_ms")


def _check(status: int, call: str) -> None:
    if status != 0:
        raise error_for(status, call)


def _light(record: _native.Record) -> Light:
    # The name ends at its first zero byte, or fills all 16.
    return Light(
        id=record.first_value,
        name_bytes=bytes(record.name).split(b"\0", 1)[0],
        capabilities=Capability(record.second_value),
        zones=record.third_value,
    )


def _copy(records: int, records_size: int) -> List[Light]:
    """Copies the lights out of the records, which are the library's only
    until the callback returns."""
    count = records_size // _native.RECORD_SIZE
    if count == 0:
        return []  # records is then an address that must not be read
    return [_light(record) for record in (_native.Record * count).from_address(records)]


def lights() -> List[Light]:
    """The device's lights, in the light service's order."""
    found: List[Light] = []
    # Made before the call, so that keeping an error needs no memory.
    failure: List[Optional[BaseException]] = [None]

    def receive(_context_a: object, _context_b: object, records: int, records_size: int) -> int:
        # Nothing may escape into C: ctypes would print the error and hand
        # the library 0, which reads as success.
        try:
            found.extend(_copy(records, records_size))
            return 0
        except BaseException as error:  # MemoryError and KeyboardInterrupt too
            failure[0] = error
            return _CALLBACK_FAILED

    # The callback object lives until get_light_info has returned.
    callback = _native.AllocCMemCallback(receive)
    status = int(_native.library().get_light_info(callback, None, None))
    if failure[0] is not None:
        raise failure[0]
    _check(status, "get_light_info")
    return found


def turn_on(
    light: Union[Light, int],
    color: int,
    blink: Optional[Tuple[int, int]] = None,
    breathe: Optional[Tuple[int, int]] = None,
) -> None:
    """Switches light on in color, 0xRRGGBB: steady, or blinking or breathing
    with blink=(on_ms, off_ms) or breathe=(on_ms, off_ms)."""
    light_id = _light_id(light)
    rgb = _uint32(color, "color")
    mode, on_ms, off_ms = _native.EFFECT_STEADY, 0, 0
    if blink is not None and breathe is not None:
        raise ValueError("a light cannot blink and breathe at once")
    if blink is not None:
        mode, (on_ms, off_ms) = _native.EFFECT_BLINK, _times(blink, "blink")
    elif breathe is not None:
        mode, (on_ms, off_ms) = _native.EFFECT_BREATHE, _times(breathe, "breathe")
    effect = _native.Effect(_native.ColorValue(rgb), mode, on_ms, off_ms)
    _check(int(_native.library().turn_on_light(light_id, ctypes.byref(effect))), "turn_on_light")


def turn_on_multi(light: Union[Light, int], colors: Iterable[int]) -> None:
    """Switches light on with one colour, 0xRRGGBB, for each of its zones."""
    light_id = _light_id(light)
    values = [_uint32(color, "color") for color in colors]
    array = (_native.ColorValue * len(values))(*(_native.ColorValue(rgb) for rgb in values))
    status = _native.library().turn_on_multi_lights(light_id, array, len(values))
    _check(int(status), "turn_on_multi_lights")


def turn_off(light: Union[Light, int]) -> None:
    """Switches light off."""
    _check(int(_native.library().turn_off_light(_light_id(light))), "turn_off_light")
