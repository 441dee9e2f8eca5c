"""The C interface of liblight_ffi.z.so as ctypes declares it, and the library
that the calls go to."""

import ctypes
import os
import struct
import threading
from typing import Optional, Union

# The file name the system's loader searches for when no path is chosen.
DEFAULT_LIBRARY = "liblight_ffi.z.so"
ENTRY_POINTS = ("get_light_info", "turn_on_light", "turn_on_multi_lights", "turn_off_light")

# From the light service's header, light_service.h.
EFFECT_STEADY = 0
EFFECT_BLINK = 1
EFFECT_BREATHE = 2


# OrvLightInfoOfC, one light: the name's 16 bytes, then its id, its
# capability bits and its colour zones, each a uint32_t in the machine's byte
# order; 28 bytes with no padding, as C lays it out at alignment 4. Read with
# struct, which unpacks the whole list at once, where ctypes would make an
# object for every record and field.
RECORD = struct.Struct("=16sIII")
RECORD_SIZE = 28


class Effect(ctypes.Structure):
    """LightEffect, the record that turn_on_light hands to the service; its
    colour, a LightColorValue, is the one uint32_t that struct holds."""

    _fields_ = [
        ("rgb", ctypes.c_uint32),
        ("mode", ctypes.c_uint32),
        ("on_ms", ctypes.c_uint32),
        ("off_ms", ctypes.c_uint32),
    ]


# A list of colours for turn_on_multi_lights: LightColorValues, each one
# uint32_t.
ColorValue = ctypes.c_uint32

# The records arrive as a plain address: for an empty list it is 4, which
# must not be read, and ctypes must not try to. context_a is the Python
# object that the caller passed, which outlives the call.
AllocCMemCallback = ctypes.CFUNCTYPE(
    ctypes.c_int32, ctypes.py_object, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint64
)

# The entry points are called without declared argument types, which would
# have ctypes make an object for every argument, most of a call's cost. The
# calls pass only what C reads as the declared parameters: ids, colours and
# times as Python ints, which ctypes passes as C ints of the same 32 bits
# (each checked to be within 0..2^32-1 first), and that a uint32_t parameter
# reads on Linux's 64-bit ABIs; a count as a c_size_t; the effect record and
# the colours by reference; the callback and its context as pointers.
_lock = threading.Lock()
# The library in use; replaced whole, so that a call reads it without the lock.
loaded: Optional[ctypes.CDLL] = None

_HOW_TO_CHOOSE = (
    "give the library's path with light_ffi.load(path), or put its folder "
    "in LD_LIBRARY_PATH"
)


def _open(path: Optional[str]) -> ctypes.CDLL:
    tried = "the running program itself (path None)" if path is None else repr(path)
    try:
        # CDLL, not PyDLL: the interpreter's lock is released during each call.
        library = ctypes.CDLL(path)
    except OSError as error:
        raise OSError(f"cannot load the light library {tried}: {error}; {_HOW_TO_CHOOSE}") from None
    missing = [name for name in ENTRY_POINTS if not hasattr(library, name)]
    if missing:
        raise OSError(
            f"{tried} is not liblight_ffi.z.so: it lacks {', '.join(missing)}; {_HOW_TO_CHOOSE}"
        )
    for name in ENTRY_POINTS:
        getattr(library, name).restype = ctypes.c_int32
    return library


def load(path: Union[str, "os.PathLike[str]"]) -> None:
    """Loads the library from path, to which every later call goes.

    Without it the first call loads liblight_ffi.z.so wherever the system's
    loader finds it. Raises OSError, naming the file, when it cannot be
    loaded or lacks the library's functions; the library in use stays.
    """
    global loaded
    library = _open(path if path is None else os.fspath(path))
    with _lock:
        loaded = library


def library() -> ctypes.CDLL:
    """The library chosen by load(), or else the one the loader finds."""
    global loaded
    with _lock:
        if loaded is None:
            loaded = _open(DEFAULT_LIBRARY)
        return loaded
