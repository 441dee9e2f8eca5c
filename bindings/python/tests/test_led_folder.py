"""The binding over the built library and the LED class service, in a folder
of fake LEDs that LIGHT_SERVICE_LEDS names: lights switched and their files
read back, a group of three LEDs, and a name that is not UTF-8."""

import os
import shutil
import tempfile
import unittest
from typing import Callable, Dict, List, Tuple, Type

import light_ffi

import environment

Capability = light_ffi.Capability

# The service reads the folder's name once, so the folder stays and each test
# fills it anew.
_folder = tempfile.mkdtemp(prefix="light_ffi_leds.")

BLINKING = {"trigger": "[none] timer\n", "delay_on": "500\n", "delay_off": "500\n"}
LEDS: Dict[bytes, Dict[str, str]] = {
    b"status:rgb": {
        "brightness": "0\n",
        "max_brightness": "255\n",
        "multi_index": "red green blue\n",
        "multi_intensity": "0 0 0\n",
        **BLINKING,
    },
    b"input0::capslock": {
        "brightness": "0\n",
        "max_brightness": "1\n",
        "trigger": "[none] kbd-capslock\n",
    },
    # Three parts of one colour each, switched as the group rgb:led0.
    **{
        f"{part}:led0".encode(): {"brightness": "0\n", "max_brightness": "255\n", **BLINKING}
        for part in ("red", "green", "blue")
    },
    b"caf\xe9": {"brightness": "0\n", "max_brightness": "1\n"},
}


def setUpModule() -> None:
    environment.pin(LIGHT_SERVICE_LEDS=_folder, NIVLO_OUTPUT="none")


def tearDownModule() -> None:
    shutil.rmtree(_folder)


def read(led: bytes, attribute: str) -> str:
    with open(os.path.join(os.fsencode(_folder), led, attribute.encode()), "rb") as file:
        return file.read().decode().strip()


def snapshot() -> Dict[bytes, Dict[str, str]]:
    return {led: {name: read(led, name) for name in files} for led, files in LEDS.items()}


class LedFolderTest(unittest.TestCase):
    def setUp(self) -> None:
        for entry in os.listdir(_folder):
            shutil.rmtree(os.path.join(_folder, entry))
        for led, attributes in LEDS.items():
            folder = os.path.join(os.fsencode(_folder), led)
            os.mkdir(folder)
            for name, text in attributes.items():
                with open(os.path.join(folder, name.encode()), "w") as file:
                    file.write(text)
        self.lights = {light.name_bytes: light for light in light_ffi.lights()}

    def test_lists_every_led_and_the_group(self) -> None:
        self.assertEqual(
            {name: (light.capabilities, light.zones) for name, light in self.lights.items()},
            {
                b"blue:led0": (Capability.BLINK, 1),
                b"caf\xe9": (Capability(0), 1),
                b"green:led0": (Capability.BLINK, 1),
                b"input0::capslock": (Capability(0), 1),
                b"red:led0": (Capability.BLINK, 1),
                b"rgb:led0": (Capability.COLOR | Capability.BLINK, 1),
                b"status:rgb": (Capability.COLOR | Capability.BLINK, 1),
            },
        )
        # A name that is not UTF-8 keeps its bytes, and decodes back to them.
        name = self.lights[b"caf\xe9"].name
        self.assertEqual(name, "caf\udce9")
        self.assertEqual(name.encode("utf-8", "surrogateescape"), b"caf\xe9")

    def test_switched_leds_show_it_in_their_files(self) -> None:
        rgb, capslock, group = (
            self.lights[name] for name in (b"status:rgb", b"input0::capslock", b"rgb:led0")
        )
        # Each call, and what the files then show.
        steps: List[Tuple[Callable[[], None], Dict[Tuple[bytes, str], str]]] = [
            (
                lambda: light_ffi.turn_on(rgb, 0xFF8800),
                {
                    (b"status:rgb", "multi_intensity"): "255 136 0",
                    (b"status:rgb", "brightness"): "255",
                },
            ),
            (
                lambda: light_ffi.turn_on(rgb.id, 0x0000FF, blink=(200, 800)),
                {
                    (b"status:rgb", "trigger"): "timer",
                    (b"status:rgb", "delay_on"): "200",
                    (b"status:rgb", "delay_off"): "800",
                },
            ),
            (lambda: light_ffi.turn_off(rgb), {(b"status:rgb", "brightness"): "0"}),
            (
                lambda: light_ffi.turn_on_multi(capslock, [0xFFFFFF]),
                {(b"input0::capslock", "brightness"): "1"},
            ),
            (lambda: light_ffi.turn_off(capslock.id), {(b"input0::capslock", "brightness"): "0"}),
            (
                lambda: light_ffi.turn_on(group, 0xFF8800),
                {
                    (b"red:led0", "brightness"): "255",
                    (b"green:led0", "brightness"): "136",
                    (b"blue:led0", "brightness"): "0",
                },
            ),
            (
                lambda: light_ffi.turn_off(group),
                {(b"red:led0", "brightness"): "0", (b"green:led0", "brightness"): "0"},
            ),
        ]
        for number, (call, shown) in enumerate(steps):
            call()
            with self.subTest(step=number):
                self.assertEqual({file: read(*file) for file in shown}, shown)

    def test_failures_leave_every_led_as_it_was(self) -> None:
        rgb = self.lights[b"status:rgb"]
        ids = {light.id for light in self.lights.values()}
        missing = next(number for number in range(1, 2**32) if number not in ids)
        cases: List[Tuple[Callable[[], None], Type[Exception]]] = [
            (lambda: light_ffi.turn_on(missing, 0xFF8800), light_ffi.NoSuchLight),
            (lambda: light_ffi.turn_on_multi(rgb, [0xFF0000, 0x00FF00]), light_ffi.BadColor),
            (lambda: light_ffi.turn_on(rgb, 0xFF8800, blink=(0, 800)), light_ffi.BadEffect),
            (lambda: light_ffi.turn_on(rgb, 2**32 + 0xFF8800), ValueError),
            (lambda: light_ffi.turn_on(rgb, 0xFF, blink=(1, 1), breathe=(1, 1)), ValueError),
        ]
        before = snapshot()
        for call, error in cases:
            with self.subTest(error=error.__name__):
                with self.assertRaises(error):
                    call()
                self.assertEqual(snapshot(), before)

    def test_an_attribute_that_cannot_be_written_is_an_io_error(self) -> None:
        path = os.path.join(_folder, "status:rgb", "multi_intensity")
        os.remove(path)
        os.mkdir(path)
        with self.assertRaises(light_ffi.LightIOError) as raised:
            light_ffi.turn_on(self.lights[b"status:rgb"], 0xFF8800)
        self.assertEqual(raised.exception.status, 6)


if __name__ == "__main__":
    unittest.main()
