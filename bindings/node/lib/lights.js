'use strict';
// The records as lights: their ids, names and zones, and capability bits.
const os = require('node:os');

const LITTLE_ENDIAN = os.endianness() === 'LE';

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

const NAME_SIZE = 16;
const RECORD_SIZE = 28;

// The lights of count records laid out one after the other in bytes (a
// copy): a name is its 16 bytes up to the first zero byte, all 16 when there
// is none; the three values follow it in the machine's byte order.
function lights(bytes, count) {
  const values = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const listed = new Array(count);
  for (let index = 0, offset = 0; index < count; index += 1, offset += RECORD_SIZE) {
    const name = bytes.subarray(offset, offset + NAME_SIZE);
    const end = name.indexOf(0);
    const nameBytes = Buffer.from(end === -1 ? name : name.subarray(0, end));
    listed[index] = {
      id: values.getUint32(offset + NAME_SIZE, LITTLE_ENDIAN),
      name: nameBytes.toString('utf8'),
      nameBytes,
      capabilities: capabilities(values.getUint32(offset + NAME_SIZE + 4, LITTLE_ENDIAN)),
      zones: values.getUint32(offset + NAME_SIZE + 8, LITTLE_ENDIAN),
    };
  }
  return listed;
}

module.exports = { RECORD_SIZE, capabilities, lights };
