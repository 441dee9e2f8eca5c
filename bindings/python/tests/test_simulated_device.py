"""The binding over the built library and the simulated device: every call,
every status, the arguments refused before a call, and the callback's errors."""

import ctypes
import errno
import importlib.metadata
import pickle
import struct
import threading
import unittest
from pathlib import Path
from typing import Any, Callable, Dict, List, NoReturn, Optional, Tuple, Type

import light_ffi
from light_ffi import _calls, _native

import environment

Light = light_ffi.Light
Capability = light_ffi.Capability
UINT32_MAX = 2**32 - 1


def setUpModule() -> None:
    environment.pin(LIGHT_SERVICE_SIMULATED="1")


class SimulatedService:
    """The simulated device's control functions, which the light service
    exports by their C++ names: every later call of an operation answers a
    status chosen here, until reset."""

    OPERATIONS = {"get_info": 0, "turn_on": 1, "turn_on_multi": 2, "turn_off": 3}

    def __init__(self) -> None:
        _native.library()  # loads liblight_service.so with it, found by its name below
        service = ctypes.CDLL("liblight_service.so")
        self._script = service._ZN23simulated_light_service13script_statusENS_9OperationEi
        self._script.argtypes = [ctypes.c_int, ctypes.c_int32]
        self._script.restype = None
        self.reset = service._ZN23simulated_light_service5resetEv
        self.reset.restype = None

    def script_status(self, operation: str, status: int) -> None:
        self._script(self.OPERATIONS[operation], status)


class Number:
    """A number that is no int, as numpy's are: what __index__ gives."""

    def __init__(self, value: int) -> None:
        self.value = value

    def __index__(self) -> int:
        return self.value


# The device's four lights.
POWER, NOTIFICATION, KEYBOARD, FLASH = (
    Light(1, b"power", Capability.BLINK, 1),
    Light(2, b"notification", Capability.COLOR | Capability.BLINK, 3),
    Light(3, b"keyboard-backlit", Capability.COLOR, 4),
    Light(4, b"rear-camera-flas", Capability(0), 1),
)
NO_LIGHT = 99

# A call of the binding with its arguments and keywords, and the error it
# raises.
Call = Callable[..., None]
Case = Tuple[Call, Tuple[Any, ...], Dict[str, Any], Optional[Type[Exception]]]

# Each call and the error it raises (None: it succeeds), as the device answers.
SWITCHING: List[Case] = [
    (light_ffi.turn_on, (NOTIFICATION, 0xFF8800), {}, None),
    (light_ffi.turn_on, (2, 0x00FF00), {"blink": (200, 800)}, None),
    (light_ffi.turn_on, (1, 0xFFFFFF), {"blink": (UINT32_MAX, UINT32_MAX)}, None),
    (light_ffi.turn_on, (1, 0xFFFFFF), {"blink": (0, 800)}, light_ffi.BadEffect),
    (light_ffi.turn_on, (1, 0xFFFFFF), {"blink": (200, 0)}, light_ffi.BadEffect),
    (light_ffi.turn_on, (3, 0xFF0000), {"blink": (200, 800)}, light_ffi.Unsupported),
    (light_ffi.turn_on, (1, 0xFF0000), {}, light_ffi.Unsupported),
    (light_ffi.turn_on, (2, 0x01000000), {}, light_ffi.BadColor),
    (light_ffi.turn_on, (2, UINT32_MAX), {}, light_ffi.BadColor),
    (light_ffi.turn_on, (NO_LIGHT, 0), {}, light_ffi.NoSuchLight),
    (light_ffi.turn_on_multi, (2, [0xFF0000, 0x00FF00, 0x0000FF]), {}, None),
    (light_ffi.turn_on_multi, (KEYBOARD, (1, 2, 3, 4)), {}, None),
    (light_ffi.turn_on_multi, (2, [1, 2, 3, 4]), {}, light_ffi.BadColor),
    (light_ffi.turn_on_multi, (2, [0xFF, 0x01000000]), {}, light_ffi.BadColor),
    (light_ffi.turn_on_multi, (3, []), {}, light_ffi.BadColor),
    (light_ffi.turn_on_multi, (1, [0xFF0000]), {}, light_ffi.Unsupported),
    (light_ffi.turn_on_multi, (NO_LIGHT, [0]), {}, light_ffi.NoSuchLight),
    (light_ffi.turn_off, (FLASH,), {}, None),
    (light_ffi.turn_off, (4,), {}, None),
    (light_ffi.turn_off, (NO_LIGHT,), {}, light_ffi.NoSuchLight),
    (light_ffi.turn_off, (UINT32_MAX,), {}, light_ffi.NoSuchLight),
    # Anything with __index__ goes as its number.
    (light_ffi.turn_on, (Number(2), Number(0xFF)), {"blink": (Number(200), Number(800))}, None),
    (light_ffi.turn_on, (Number(2), Number(0x01000000)), {}, light_ffi.BadColor),
    (light_ffi.turn_on_multi, (Number(3), [Number(0xFF), 0xFF00]), {}, None),
    (light_ffi.turn_off, (Number(4),), {}, None),
    (light_ffi.turn_off, (Number(99),), {}, light_ffi.NoSuchLight),
]

# Arguments that C cannot hold, or of the wrong type, refused before the call.
REFUSED: List[Tuple[Call, Tuple[Any, ...], Dict[str, Any], Type[Exception]]] = [
    (light_ffi.turn_on, (2, -1), {}, ValueError),
    (light_ffi.turn_on, (2, 2**32), {}, ValueError),
    (light_ffi.turn_on, (-1, 0), {}, ValueError),
    (light_ffi.turn_on, (2**32 + 2, 0), {}, ValueError),
    (light_ffi.turn_on, (Light(2**32 + 2, b"x", Capability(0), 1), 0), {}, ValueError),
    (light_ffi.turn_on, (2, 0xFF), {"blink": (-1, 800)}, ValueError),
    (light_ffi.turn_on, (2, 0xFF), {"blink": (200, 2**32 + 800)}, ValueError),
    (light_ffi.turn_on, (2, 0xFF), {"breathe": (2**32 + 200, 800)}, ValueError),
    (light_ffi.turn_on, (2, 0xFF), {"blink": (200, 800), "breathe": (200, 800)}, ValueError),
    (light_ffi.turn_on_multi, (2, [0xFF, 2**32]), {}, ValueError),
    (light_ffi.turn_off, (2**32 + 2,), {}, ValueError),
    (light_ffi.turn_off, (-1,), {}, ValueError),
    (light_ffi.turn_on, (2, 255.0), {}, TypeError),
    (light_ffi.turn_on, (2, "ff8800"), {}, TypeError),
    (light_ffi.turn_on, (2, True), {}, TypeError),
    (light_ffi.turn_on, ("2", 0xFF), {}, TypeError),
    (light_ffi.turn_on, (2, 0xFF), {"blink": 200}, TypeError),
    (light_ffi.turn_on, (2, 0xFF), {"blink": (200,)}, TypeError),
    (light_ffi.turn_on, (2, 0xFF), {"breathe": (200.0, 800)}, TypeError),
    (light_ffi.turn_on_multi, (2, [0xFF, "00ff00"]), {}, TypeError),
    (light_ffi.turn_on_multi, (2, 0xFF), {}, TypeError),
    (light_ffi.turn_off, (None,), {}, TypeError),
    (light_ffi.turn_off, (2.0,), {}, TypeError),
]

# Each status and the error it raises: the light service's own, and any other
# with its number kept.
STATUSES: List[Tuple[int, Type[light_ffi.LightError]]] = [
    (1, light_ffi.NoSuchLight),
    (2, light_ffi.BadEffect),
    (3, light_ffi.BadColor),
    (4, light_ffi.Unsupported),
    (5, light_ffi.PermissionDenied),
    (6, light_ffi.LightIOError),
    (7, light_ffi.LightError),
    (-22, light_ffi.LightError),
    (-(2**31), light_ffi.LightError),
]
# The status of each subclass.
STATUS_OF: Dict[Optional[Type[Exception]], int] = {
    error: status for status, error in STATUSES if error is not light_ffi.LightError
}

# Each operation of the service, and a call of the binding that reaches it.
CALLS: List[Tuple[str, Callable[[], object]]] = [
    ("get_info", lambda: light_ffi.lights()),
    ("turn_on", lambda: light_ffi.turn_on(2, 0xFF8800)),
    ("turn_on_multi", lambda: light_ffi.turn_on_multi(2, [0xFF8800])),
    ("turn_off", lambda: light_ffi.turn_off(2)),
]


class SimulatedDeviceTest(unittest.TestCase):
    def setUp(self) -> None:
        self.service = SimulatedService()
        self.service.reset()
        self.addCleanup(self.service.reset)

    def test_lists_the_lights(self) -> None:
        listed = light_ffi.lights()
        self.assertEqual(listed, [POWER, NOTIFICATION, KEYBOARD, FLASH])
        self.assertEqual([type(light.capabilities) for light in listed], [Capability] * 4)
        self.assertEqual(
            repr(listed[1]),
            "Light(id=2, name='notification', capabilities=COLOR|BLINK, zones=3)",
        )

    def test_records_as_c_lays_them_out(self) -> None:
        # What no service here lists: a zero inside the name, a name of all
        # 16 bytes, and capability bits without a name.
        for name, light_id, bits, zones, expected in [
            (b"ab\0cd", 7, 0x13, 2, Light(7, b"ab", Capability(0x13), 2)),
            (b"\xff" * 16, 9, 1 << 31, 0, Light(9, b"\xff" * 16, Capability(1 << 31), 0)),
        ]:
            with self.subTest(name=name):
                raw = ctypes.create_string_buffer(struct.pack("=16sIII", name, light_id, bits, zones))
                light = _calls._copy(ctypes.addressof(raw), 28)[0]
                self.assertEqual(light, expected)
                self.assertEqual(int(light.capabilities), bits)

    def test_switching_calls_answer_as_the_device_does(self) -> None:
        for call, arguments, keywords, error in SWITCHING:
            with self.subTest(call=call.__name__, arguments=arguments, keywords=keywords):
                if error is None:
                    self.assertIsNone(call(*arguments, **keywords))
                    continue
                with self.assertRaises(light_ffi.LightError) as raised:
                    call(*arguments, **keywords)
                self.assertIs(type(raised.exception), error)
                self.assertEqual(raised.exception.status, STATUS_OF[error])

    def test_breathing_is_not_blinking(self) -> None:
        # The notification light blinks, yet it does not breathe: whichever
        # the service answers, a breathe that reached it as a blink succeeds.
        with self.assertRaises(light_ffi.LightError) as raised:
            light_ffi.turn_on(NOTIFICATION, 0xFF8800, breathe=(200, 800))
        self.assertIn(type(raised.exception), (light_ffi.BadEffect, light_ffi.Unsupported))

    def test_refused_arguments_reach_no_call(self) -> None:
        # Were any of them passed on, the service would answer a status, or
        # ctypes would wrap the number into another that the device takes.
        for call, arguments, keywords, error in REFUSED:
            with self.subTest(call=call.__name__, arguments=arguments, keywords=keywords):
                with environment.standard_error() as log:
                    with self.assertRaises(error):
                        call(*arguments, **keywords)
                self.assertEqual(log.text, "")

    def test_every_status_of_every_call(self) -> None:
        for operation, call in CALLS:
            for status, error in STATUSES:
                with self.subTest(operation=operation, status=status):
                    self.service.script_status(operation, status)
                    with self.assertRaises(light_ffi.LightError) as raised:
                        call()
                    self.assertIs(type(raised.exception), error)
                    self.assertEqual(raised.exception.status, status)
                    # Another process gets it whole, as concurrent.futures hands it on.
                    copy = pickle.loads(pickle.dumps(raised.exception))
                    self.assertEqual(
                        (type(copy), copy.status, str(copy)),
                        (error, status, str(raised.exception)),
                    )
            self.service.reset()

    def test_failures_are_the_built_in_errors_they_mean(self) -> None:
        # Each status, the built-in error that catches it, and its errno; the
        # others are none of them.
        built_in: List[Tuple[int, Type[Exception], Optional[int]]] = [
            (1, LookupError, None),
            (5, PermissionError, errno.EACCES),
            (6, OSError, errno.EIO),
        ]
        for status, error, errno_value in built_in:
            with self.subTest(status=status):
                self.service.script_status("turn_off", status)
                try:
                    light_ffi.turn_off(2)
                except error as caught:
                    self.assertIsInstance(caught, light_ffi.LightError)
                    self.assertEqual(getattr(caught, "errno", None), errno_value)
                    self.assertEqual(caught.args, (status, "turn_off_light"))
                else:
                    self.fail(f"status {status} raised nothing")
        for status, _ in STATUSES:
            with self.subTest(status=status):
                self.service.script_status("turn_off", status)
                with self.assertRaises(light_ffi.LightError) as raised:
                    light_ffi.turn_off(2)
                failure = raised.exception
                self.assertEqual(
                    [isinstance(failure, kind) for kind in (LookupError, PermissionError, OSError)],
                    [status == 1, status == 5, status in (5, 6)],
                )

    def test_callback_errors_are_raised_after_the_call(self) -> None:
        for failure in (RuntimeError("copy failed"), MemoryError(), KeyboardInterrupt()):
            with self.subTest(failure=type(failure).__name__):

                def copy_fails(records: int, records_size: int) -> NoReturn:
                    raise failure

                original = _calls._copy
                _calls._copy = copy_fails
                try:
                    with environment.standard_error() as log:
                        with self.assertRaises(type(failure)) as raised:
                            light_ffi.lights()
                finally:
                    _calls._copy = original
                self.assertIs(raised.exception, failure)
                # The library saw the callback fail, and logged it.
                self.assertIn("alloc_c_mem failed", log.text)

    def test_lists_from_several_threads_at_once(self) -> None:
        listings: List[List[Light]] = []
        errors: List[BaseException] = []

        def list_often() -> None:
            try:
                listings.extend(light_ffi.lights() for _ in range(50))
            except BaseException as error:
                errors.append(error)

        threads = [threading.Thread(target=list_often) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(errors, [])
        self.assertEqual(listings, [[POWER, NOTIFICATION, KEYBOARD, FLASH]] * 400)


class LoadTest(unittest.TestCase):
    def test_a_path_loads_the_library(self) -> None:
        light_ffi.load(Path(environment.LIBRARY))
        self.assertEqual(light_ffi.lights(), [POWER, NOTIFICATION, KEYBOARD, FLASH])

    def test_what_cannot_be_loaded_says_what_was_tried_and_how_to_choose(self) -> None:
        missing = Path("/nonexistent/liblight_ffi.z.so")
        # Each argument, and what the message names: the file, and what it lacks.
        cases: List[Tuple[Any, List[str]]] = [
            (missing, ["'/nonexistent/liblight_ffi.z.so'", "cannot open shared object file"]),
            ("libc.so.6", ["'libc.so.6'", "get_light_info, turn_on_light"]),
            (None, ["the running program", "lacks get_light_info"]),
        ]
        for path, named in cases:
            with self.subTest(path=path):
                with self.assertRaises(OSError) as raised:
                    light_ffi.load(path)
                for text in named + ["light_ffi.load(path)", "LD_LIBRARY_PATH"]:
                    self.assertIn(text, str(raised.exception))
        # The library in use stays.
        self.assertEqual(len(light_ffi.lights()), 4)

    def test_the_version_is_the_packages(self) -> None:
        self.assertRegex(light_ffi.__version__, r"^[0-9]+\.[0-9]+\.[0-9]+$")
        try:
            installed = importlib.metadata.version("light_ffi")
        except importlib.metadata.PackageNotFoundError:
            self.skipTest("light_ffi runs from its source folder, not installed")
        self.assertEqual(installed, light_ffi.__version__)


if __name__ == "__main__":
    unittest.main()
