'use strict';
// A record as a light: its id, name and zones, and its capability bits.

// Capability bits (light_service.h).
const CAP_COLOR = 1 << 0;
const CAP_BLINK = 1 << 1;
const CAP_BREATHE = 1 << 2;
const CAP_NAME_CUT = 1 << 3;

// The bits as flags; bits keeps the whole word, unknown bits included.
function capabilities(bits) {
  return {
    color: (bits & CAP_COLOR) !== 0,
    blink: (bits & CAP_BLINK) !== 0,
    breathe: (bits & CAP_BREATHE) !== 0,
    nameCut: (bits & CAP_NAME_CUT) !== 0,
    bits,
  };
}

// Copies the record: the name is its 16 bytes up to the first zero byte, all
// 16 when there is none.
function light(record) {
  const end = record.name.indexOf(0);
  const nameBytes = Buffer.from(record.name.subarray(0, end === -1 ? record.name.length : end));
  return {
    id: record.first_value,
    name: nameBytes.toString('utf8'),
    nameBytes,
    capabilities: capabilities(record.second_value),
    zones: record.third_value,
  };
}

module.exports = { capabilities, light };
