"""The failures of the library's calls, one class per known status; those
that Python has a built-in error for are that error too."""

import errno
from typing import Dict, Type


class LightError(Exception):
    """A call answered a status other than 0, kept in .status as it came.

    A status of the light service's below has its own subclass; any other,
    the library's -22 among them, is a LightError itself.
    """

    meaning = ""

    def __init__(self, status: int, call: str) -> None:
        # Both arguments kept as they came, so that a copy (pickle's among
        # them) is made as the original was.
        super().__init__(status, call)
        self.status = status
        self.call = call

    def __str__(self) -> str:
        message = f"{self.call} failed with status {self.status}"
        return f"{message}: {self.meaning}" if self.meaning else message


class NoSuchLight(LightError, LookupError):
    """Status 1: the light id names no light; a LookupError too."""

    meaning = "no such light"


class BadEffect(LightError):
    """Status 2: the effect is unusable (an unknown mode, a time of 0)."""

    meaning = "unusable effect"


class BadColor(LightError):
    """Status 3: reserved colour bits, no colour, or more than the zones."""

    meaning = "unusable colours"


class Unsupported(LightError):
    """Status 4: the light lacks the capability the call needs."""

    meaning = "not supported by this light"


class _OSLightError(LightError, OSError):
    """A failure that is an OSError too, with errno and strerror as os's own
    calls set them; .args stays (status, call), as for every LightError."""

    errno_value = 0

    def __init__(self, status: int, call: str) -> None:
        super().__init__(status, call)  # OSError's takes them as errno and strerror
        self.errno = self.errno_value
        self.strerror = self.meaning


class PermissionDenied(_OSLightError, PermissionError):
    """Status 5: this user may not read or switch the light; a
    PermissionError too, with errno EACCES."""

    meaning = "permission denied"
    errno_value = errno.EACCES


class LightIOError(_OSLightError):
    """Status 6: the light could not be read or switched; an OSError too,
    with errno EIO."""

    meaning = "input/output error"
    errno_value = errno.EIO


_BY_STATUS: Dict[int, Type[LightError]] = {
    1: NoSuchLight,
    2: BadEffect,
    3: BadColor,
    4: Unsupported,
    5: PermissionDenied,
    6: LightIOError,
}


def error_for(status: int, call: str) -> LightError:
    """The error of status, as the call named call answered it."""
    return _BY_STATUS.get(status, LightError)(status, call)
