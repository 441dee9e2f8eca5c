'use strict';
// The records as lights: their ids, names and zones, and capability bits.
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
const RECORD_WORDS = RECORD_SIZE / 4;
const NAME_WORDS = NAME_SIZE / 4;

// The names of the last list, and a copy of its records of its own, written
// over for each list (a new ArrayBuffer costs more than a decoded name): a
// name whose 16 bytes are the same in the next list at the same place is the
// same string, which spares decoding it again.
const previous = { words: new Uint32Array(0), names: [] };

function sameName(words, index) {
  const before = previous.words;
  const first = index * RECORD_WORDS;
  for (let word = first; word < first + NAME_WORDS; word += 1) {
    if (before[word] !== words[word]) {
      return false;
    }
  }
  return index < previous.names.length;
}

// The lights of count records laid out one after the other in bytes, a
// Buffer, aligned to 4 bytes, that the lights then own: a name is its 16
// bytes up to the first zero byte, all 16 when there is none, and its bytes
// are a Buffer over them; the three values follow it in the machine's byte
// order, which a Uint32Array reads.
function lights(bytes, count) {
  const words = new Uint32Array(bytes.buffer, bytes.byteOffset, count * RECORD_WORDS);
  const names = new Array(count);
  const listed = new Array(count);
  for (let index = 0, offset = 0; index < count; index += 1, offset += RECORD_SIZE) {
    let end = offset;
    while (end < offset + NAME_SIZE && bytes[end] !== 0) {
      end += 1;
    }
    names[index] = sameName(words, index) ? previous.names[index] : bytes.toString('utf8', offset, end);
    const values = index * RECORD_WORDS + NAME_WORDS;
    listed[index] = {
      id: words[values],
      name: names[index],
      nameBytes: bytes.subarray(offset, end),
      capabilities: capabilities(words[values + 1]),
      zones: words[values + 2],
    };
  }
  if (previous.words.length < words.length) {
    previous.words = new Uint32Array(words.length);
  }
  previous.words.set(words);
  previous.names = names;
  return listed;
}

module.exports = { RECORD_SIZE, capabilities, lights };
