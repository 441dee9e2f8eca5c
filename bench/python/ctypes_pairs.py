"""Each call of the Python binding beside a raw ctypes call of the same entry
point, on the simulated device, paired in one run.

The raw side is what a ctypes caller writes at the least: the library loaded
once with the entry points' argument and result types declared (as
examples/lights.py does), the arguments built and passed as they are, the
status read, and for get_light_info a callback, made once, that copies each
record into a tuple. The binding's side is the call as its users write it,
with its checks and the Light objects it makes. A third side, "bare", is the
raw call without declared argument types, passing what the binding passes:
ctypes' own floor, against which the rest of the binding's cost shows.

usage: python3 bench/python/ctypes_pairs.py [LIBRARY]
       (LIBRARY: build/default/ffi/liblight_ffi.z.so by default)

Each side runs batches of a loop of calls; the batches of every pair
alternate, and each figure is the median over the batches of the thread's
CPU time per call, less that of the same loop calling nothing. The ratio is
the binding's over the raw call's.
"""

import ctypes
import os
import statistics
import sys
import time
from itertools import repeat
from pathlib import Path
from typing import Callable, List, Tuple

_ROOT = Path(__file__).resolve().parents[2]

# The light service and the log stand-in read their variables at the first
# call: the simulated device, and no line printed.
for _name in [name for name in os.environ if name.startswith(("LIGHT_SERVICE_", "NIVLO_"))]:
    del os.environ[_name]
os.environ.update(LIGHT_SERVICE_SIMULATED="1", NIVLO_OUTPUT="none")
sys.path.insert(0, str(_ROOT / "bindings" / "python"))

import light_ffi  # noqa: E402  (after the variables are pinned)

LIBRARY = Path(sys.argv[1]) if len(sys.argv) > 1 else _ROOT / "build/default/ffi/liblight_ffi.z.so"
light_ffi.load(LIBRARY)


class Record(ctypes.Structure):
    _fields_ = [
        ("name", ctypes.c_ubyte * 16),
        ("first_value", ctypes.c_uint32),
        ("second_value", ctypes.c_uint32),
        ("third_value", ctypes.c_uint32),
    ]


class Effect(ctypes.Structure):
    _fields_ = [
        ("rgb", ctypes.c_uint32),
        ("mode", ctypes.c_uint32),
        ("on_ms", ctypes.c_uint32),
        ("off_ms", ctypes.c_uint32),
    ]


Callback = ctypes.CFUNCTYPE(
    ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint64
)
raw = ctypes.CDLL(str(LIBRARY))
raw.get_light_info.argtypes = [Callback, ctypes.c_void_p, ctypes.c_void_p]
raw.turn_on_light.argtypes = [ctypes.c_uint32, ctypes.POINTER(Effect)]
raw.turn_on_multi_lights.argtypes = [
    ctypes.c_uint32,
    ctypes.POINTER(ctypes.c_uint32),
    ctypes.c_size_t,
]
raw.turn_off_light.argtypes = [ctypes.c_uint32]
for _entry in ("get_light_info", "turn_on_light", "turn_on_multi_lights", "turn_off_light"):
    getattr(raw, _entry).restype = ctypes.c_int32

# The same entry points with no argument types declared, as the binding calls them.
bare = ctypes.CDLL(str(LIBRARY))
for _entry in ("get_light_info", "turn_on_light", "turn_on_multi_lights", "turn_off_light"):
    getattr(bare, _entry).restype = ctypes.c_int32

raw_lights: List[Tuple[bytes, int, int, int]] = []


def _copy_records(_a: object, _b: object, records: int, records_size: int) -> int:
    count = records_size // ctypes.sizeof(Record)
    if count:
        raw_lights[:] = [
            (bytes(r.name).split(b"\0", 1)[0], r.first_value, r.second_value, r.third_value)
            for r in (Record * count).from_address(records)
        ]
    return 0


copy_records = Callback(_copy_records)
ORANGE = 0xFF8800
ZONES = [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF]
lights, turn_on, turn_on_multi, turn_off = (
    light_ffi.lights,
    light_ffi.turn_on,
    light_ffi.turn_on_multi,
    light_ffi.turn_off,
)
get_light_info, turn_on_light, turn_on_multi_lights, turn_off_light = (
    raw.get_light_info,
    raw.turn_on_light,
    raw.turn_on_multi_lights,
    raw.turn_off_light,
)
bare_get_light_info, bare_turn_on_light, bare_turn_on_multi_lights, bare_turn_off_light = (
    bare.get_light_info,
    bare.turn_on_light,
    bare.turn_on_multi_lights,
    bare.turn_off_light,
)
byref, uint32, size_t = ctypes.byref, ctypes.c_uint32, ctypes.c_size_t


# Each side of each pair: n calls in a loop, written out so that neither side
# pays for a call of its own through a lambda.
def nothing(n: int) -> None:
    for _ in repeat(None, n):
        pass


def binding_turn_off(n: int) -> None:
    for _ in repeat(None, n):
        turn_off(2)


def raw_turn_off(n: int) -> None:
    for _ in repeat(None, n):
        if turn_off_light(2):
            raise RuntimeError


def binding_turn_on(n: int) -> None:
    for _ in repeat(None, n):
        turn_on(2, ORANGE)


def raw_turn_on(n: int) -> None:
    for _ in repeat(None, n):
        if turn_on_light(2, byref(Effect(ORANGE, 0, 0, 0))):
            raise RuntimeError


def binding_blink(n: int) -> None:
    for _ in repeat(None, n):
        turn_on(2, ORANGE, blink=(200, 800))


def raw_blink(n: int) -> None:
    for _ in repeat(None, n):
        if turn_on_light(2, byref(Effect(ORANGE, 1, 200, 800))):
            raise RuntimeError


def binding_multi(n: int) -> None:
    for _ in repeat(None, n):
        turn_on_multi(3, ZONES)


def raw_multi(n: int) -> None:
    for _ in repeat(None, n):
        if turn_on_multi_lights(3, (uint32 * len(ZONES))(*ZONES), len(ZONES)):
            raise RuntimeError


def binding_lights(n: int) -> None:
    for _ in repeat(None, n):
        lights()


def raw_get_light_info(n: int) -> None:
    for _ in repeat(None, n):
        if get_light_info(copy_records, None, None):
            raise RuntimeError


def bare_turn_off(n: int) -> None:
    for _ in repeat(None, n):
        if bare_turn_off_light(2):
            raise RuntimeError


def bare_turn_on(n: int) -> None:
    for _ in repeat(None, n):
        if bare_turn_on_light(2, byref(Effect(ORANGE, 0, 0, 0))):
            raise RuntimeError


def bare_blink(n: int) -> None:
    for _ in repeat(None, n):
        if bare_turn_on_light(2, byref(Effect(ORANGE, 1, 200, 800))):
            raise RuntimeError


def bare_multi(n: int) -> None:
    for _ in repeat(None, n):
        if bare_turn_on_multi_lights(3, (uint32 * len(ZONES))(*ZONES), size_t(len(ZONES))):
            raise RuntimeError


def bare_get_light_info_(n: int) -> None:
    for _ in repeat(None, n):
        if bare_get_light_info(copy_records, None, None):
            raise RuntimeError


Batch = Callable[[int], None]
PAIRS: List[Tuple[str, Batch, Batch, Batch]] = [
    ("turn_off_light: turn_off(2)", binding_turn_off, raw_turn_off, bare_turn_off),
    ("turn_on_light: turn_on(2, 0xFF8800)", binding_turn_on, raw_turn_on, bare_turn_on),
    (
        "turn_on_light: turn_on(2, 0xFF8800, blink=(200, 800))",
        binding_blink,
        raw_blink,
        bare_blink,
    ),
    ("turn_on_multi_lights: turn_on_multi(3, 4 colours)", binding_multi, raw_multi, bare_multi),
    ("get_light_info: lights(), 4 lights", binding_lights, raw_get_light_info, bare_get_light_info_),
]
CALLS, BATCHES = 20_000, 31


def per_call(batch: Callable[[int], None], calls: int) -> float:
    started = time.thread_time_ns()
    batch(calls)
    return (time.thread_time_ns() - started) / calls


def main() -> None:
    print(f"Python {sys.version.split()[0]} ({sys.executable}), {LIBRARY}")
    print(f"{'Call':<56} {'binding ns':>10} {'raw ns':>7} {'ratio':>6} {'bare ns':>7} {'ratio':>6}")
    for title, *sides in PAIRS:
        for batch in sides:
            batch(1000)  # warm: the library loaded, the caches filled
        times: List[List[float]] = [[], [], [], []]
        for _ in range(BATCHES):
            for side, batch in zip(times, sides + [nothing]):
                side.append(per_call(batch, CALLS))
        loop = statistics.median(times[3])
        binding_ns, raw_ns, bare_ns = (statistics.median(side) - loop for side in times[:3])
        print(
            f"{title:<56} {binding_ns:>10.0f} {raw_ns:>7.0f} {binding_ns / raw_ns:>6.2f} "
            f"{bare_ns:>7.0f} {binding_ns / bare_ns:>6.2f}"
        )


if __name__ == "__main__":
    main()
