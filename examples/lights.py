#!/usr/bin/env python3
"""Lists the lights through liblight_ffi.z.so with ctypes, switches the first
light that shows colours on in orange and off again, then shows the status of
a call that fails: switching off a light id that no light has.

Usage: lights.py [LIBRARY]
LIBRARY is the path of liblight_ffi.z.so; without it the loader searches for
the file name as it searches for any library.
"""
import ctypes
import sys

# From the light service's header, light_service.h.
LIGHT_CAP_COLOR = 1 << 0
LIGHT_EFFECT_STEADY = 0
STATUS_NAMES = {
    0: "ok",
    1: "no such light",
    2: "unusable effect",
    3: "unusable colours",
    4: "not supported by this light",
    -22: "invalid argument, refused by the library",
}

# What the callback answers when it fails; get_light_info returns it unchanged.
CALLBACK_FAILED = -1


class OrvLightInfoOfC(ctypes.Structure):
    """One light: 28 bytes, alignment 4, no padding."""

    # The name is raw bytes, not c_char, which would stop at a zero byte.
    _fields_ = [
        ("name", ctypes.c_ubyte * 16),
        ("first_value", ctypes.c_uint32),  # on the stand-in: the light's id
        ("second_value", ctypes.c_uint32),  # LIGHT_CAP_* bits
        ("third_value", ctypes.c_uint32),  # colour zones
    ]


class LightColorValue(ctypes.Structure):
    _fields_ = [("rgb", ctypes.c_uint32)]  # 0x00RRGGBB


class LightEffect(ctypes.Structure):
    _fields_ = [
        ("color", LightColorValue),
        ("mode", ctypes.c_uint32),
        ("on_ms", ctypes.c_uint32),
        ("off_ms", ctypes.c_uint32),
    ]


# The callback takes records as a plain address: for an empty list it is 4,
# which must not be read, and ctypes must not try to.
ALLOC_C_MEM = ctypes.CFUNCTYPE(
    ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint64
)


class LightFfiError(Exception):
    def __init__(self, call, status):
        super().__init__(f"{call} -> {status} ({status_name(status)})")
        self.status = status


def status_name(status):
    return STATUS_NAMES.get(status, "unknown status")


def check_layouts():
    """A binding whose records differ from the C ones would read garbage."""
    for record, size in ((OrvLightInfoOfC, 28), (LightColorValue, 4), (LightEffect, 16)):
        if ctypes.sizeof(record) != size or ctypes.alignment(record) != 4:
            raise SystemExit(f"{record.__name__} is not laid out as in C")


def load(path):
    lib = ctypes.CDLL(path)
    lib.get_light_info.argtypes = [ALLOC_C_MEM, ctypes.c_void_p, ctypes.c_void_p]
    lib.turn_on_light.argtypes = [ctypes.c_uint32, ctypes.POINTER(LightEffect)]
    lib.turn_off_light.argtypes = [ctypes.c_uint32]
    for function in (lib.get_light_info, lib.turn_on_light, lib.turn_off_light):
        function.restype = ctypes.c_int32
    return lib


def copy_records(records, records_size):
    """Copies the records out of the library's memory, which is released as
    soon as the callback returns."""
    size = ctypes.sizeof(OrvLightInfoOfC)
    if records_size % size != 0:
        raise ValueError(f"records_size {records_size} is not a multiple of {size}")
    if records_size == 0:
        return []
    data = ctypes.string_at(records, records_size)
    return [OrvLightInfoOfC.from_buffer_copy(data, at) for at in range(0, records_size, size)]


def list_lights(lib):
    lights = []
    errors = []

    def receive(context_a, context_b, records, records_size):
        # Nothing may escape into C: ctypes would print the exception and
        # hand the library an undefined result, which could read as success.
        try:
            lights.extend(copy_records(records, records_size))
            return 0
        except BaseException as error:  # KeyboardInterrupt too
            errors.append(error)
            return CALLBACK_FAILED

    # The closure holds the list, so both context pointers stay None. The
    # callback object lives until get_light_info has returned.
    callback = ALLOC_C_MEM(receive)
    status = lib.get_light_info(callback, None, None)
    if errors:
        raise errors[0]
    if status != 0:
        raise LightFfiError("get_light_info", status)
    return lights


def shown_name(light):
    """At most 16 bytes, zero-filled after the name's end."""
    return bytes(light.name).rstrip(b"\0").decode("utf-8", "backslashreplace")


def switch(call, function, light_id, *arguments):
    status = function(light_id, *arguments)
    print(f"{call}({light_id}) -> {status} ({status_name(status)})")
    if status != 0:
        raise LightFfiError(call, status)


def main():
    check_layouts()
    lib = load(sys.argv[1] if len(sys.argv) > 1 else "liblight_ffi.z.so")

    lights = list_lights(lib)
    for light in lights:
        print(f"light {light.first_value}: {shown_name(light)}")
    colour_light = next((light for light in lights if light.second_value & LIGHT_CAP_COLOR), None)
    if colour_light is None:
        raise SystemExit("no light shows colours")

    orange = LightEffect(LightColorValue(0xFF8800), LIGHT_EFFECT_STEADY, 0, 0)
    light_id = colour_light.first_value
    switch("turn_on_light", lib.turn_on_light, light_id, ctypes.byref(orange))
    switch("turn_off_light", lib.turn_off_light, light_id)

    # A failure: its status comes back, and the library logs one line for it.
    ids = {light.first_value for light in lights}
    unknown = next(i for i in range(2**32) if i not in ids)
    try:
        switch("turn_off_light", lib.turn_off_light, unknown)
    except LightFfiError as failure:
        print(f"failed as expected, status {failure.status}")
    else:
        raise SystemExit(f"turn_off_light({unknown}) succeeded, yet no light has that id")


if __name__ == "__main__":
    main()
