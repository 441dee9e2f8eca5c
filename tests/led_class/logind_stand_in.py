#!/usr/bin/env python3
"""A stand-in for systemd-logind's SetBrightness, on the bus that
DBUS_SYSTEM_BUS_ADDRESS names, for the LED class tests.

usage: logind_stand_in.py LEDS FOLDER

LEDS is the fake LED folder. SetBrightness(SUBSYSTEM, NAME, LEVEL) on
/org/freedesktop/login1/session/auto appends "SUBSYSTEM NAME LEVEL LOCK" to
FOLDER/record, LOCK being "locked" where the LED's directory was locked with
flock(2) at that moment and "free" where not, and then writes LEVEL into
LEDS/NAME/brightness, as root. While FOLDER/refuse exists, it answers
org.freedesktop.login1.NotYourDevice instead, as logind answers a caller
that is not in the seat's active session. Prints "ready" once it owns
org.freedesktop.login1."""
import fcntl
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


class NotYourDevice(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.login1.NotYourDevice"


def locked(directory: str) -> bool:
    fd = os.open(directory, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(fd)


class Session(dbus.service.Object):
    def __init__(self, bus: dbus.Bus, leds: str, folder: str) -> None:
        super().__init__(bus, "/org/freedesktop/login1/session/auto")
        self.leds = leds
        self.folder = folder

    @dbus.service.method(
        "org.freedesktop.login1.Session", in_signature="ssu", out_signature=""
    )
    def SetBrightness(self, subsystem: str, name: str, level: int) -> None:
        led = os.path.join(self.leds, name)
        with open(os.path.join(self.folder, "record"), "a") as record:
            record.write(f"{subsystem} {name} {level} {'locked' if locked(led) else 'free'}\n")
        if os.path.exists(os.path.join(self.folder, "refuse")):
            raise NotYourDevice(f"Device {name} is not in the session's seat.")
        with open(os.path.join(led, "brightness"), "w") as brightness:
            brightness.write(str(level))


def main() -> None:
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    session = Session(bus, sys.argv[1], sys.argv[2])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, session


if __name__ == "__main__":
    main()
