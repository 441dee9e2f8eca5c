"""What every test of the binding starts from: the variables the light and log
services read, pinned, and the library loaded.

The light service reads its variables once per process, at the first call,
so each test module pins them for the whole process before that call, and
the modules run each in a process of their own. The library is the file that
LIGHT_FFI_LIBRARY names, or else the one the system's loader finds.
"""

import contextlib
import os
import tempfile
from typing import Dict, Iterator, Optional

import light_ffi

_SERVICE_PREFIXES = ("LIGHT_SERVICE_", "NIVLO_")
_pinned: Optional[Dict[str, str]] = None

# The library the tests load: a path, or the name the loader searches for.
LIBRARY = os.environ.get("LIGHT_FFI_LIBRARY") or "liblight_ffi.z.so"


def pin(**variables: str) -> None:
    """Clears every variable of the light and log services, sets variables,
    and loads the library."""
    global _pinned
    if _pinned is not None and _pinned != variables:
        raise RuntimeError(
            f"the light service already answers for {_pinned} in this process: "
            "run each test module in a process of its own"
        )
    for name in [name for name in os.environ if name.startswith(_SERVICE_PREFIXES)]:
        del os.environ[name]
    os.environ.update(variables)
    _pinned = variables
    light_ffi.load(LIBRARY)


class Captured:
    text = ""


@contextlib.contextmanager
def standard_error() -> Iterator[Captured]:
    """What is written to the process's standard error (the log stand-in's
    lines among it) inside the block."""
    captured = Captured()
    with tempfile.TemporaryFile() as file:
        saved = os.dup(2)
        os.dup2(file.fileno(), 2)
        try:
            yield captured
        finally:
            os.dup2(saved, 2)
            os.close(saved)
            file.seek(0)
            captured.text = file.read().decode(errors="replace")
