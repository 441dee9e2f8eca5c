"""One light of the list, as Python keeps it once the record is gone."""

import enum
from dataclasses import dataclass


class Capability(enum.IntFlag):
    """A light's capability bits; bits without a name here are kept."""

    COLOR = 1 << 0  # shows colours other than white
    BLINK = 1 << 1  # takes blink=(on_ms, off_ms)
    BREATHE = 1 << 2  # takes breathe=(on_ms, off_ms)
    NAME_CUT = 1 << 3  # the name is longer than the 16 bytes a record holds


_NAMED_BITS = sum(int(flag) for flag in Capability)


def _shown(capabilities: Capability) -> str:
    """COLOR|BLINK, with any unnamed bits in hex after the names; 0 for none."""
    value = int(capabilities)
    parts = [flag.name for flag in Capability if flag & value and flag.name is not None]
    unnamed = value & ~_NAMED_BITS
    if unnamed:
        parts.append(hex(unnamed))
    return "|".join(parts) or "0"


@dataclass(frozen=True, repr=False, init=False)
class Light:
    """One light: its id, its name's bytes, its capabilities and its zones."""

    id: int
    name_bytes: bytes  # at most 16, as the record holds them
    capabilities: Capability
    zones: int  # the most colours turn_on_multi takes

    def __init__(self, id: int, name_bytes: bytes, capabilities: Capability, zones: int) -> None:
        # The frozen dataclass's own __init__ sets each field through
        # object.__setattr__, which costs more than the rest of listing a
        # light; this fills the instance's fields at once, as that does.
        self.__dict__.update(id=id, name_bytes=name_bytes, capabilities=capabilities, zones=zones)

    @property
    def name(self) -> str:
        """The name as text; bytes that are not UTF-8 kept as surrogates."""
        return self.name_bytes.decode("utf-8", "surrogateescape")

    def __repr__(self) -> str:
        return (
            f"Light(id={self.id}, name={self.name!r}, "
            f"capabilities={_shown(self.capabilities)}, zones={self.zones})"
        )
