'use strict';
// Records as lights: each capability bit its flag, every bit kept, the
// values at their offsets and the name up to its first zero byte.
const assert = require('node:assert/strict');
const { test } = require('node:test');

const { capabilities, lights } = require('../lib/lights');

test('each bit is its capability and every bit is kept', () => {
  const cases = [
    [0, [false, false, false, false]],
    [1, [true, false, false, false]],
    [2, [false, true, false, false]],
    [4, [false, false, true, false]],
    [8, [false, false, false, true]],
    [0xfffffff0, [false, false, false, false]],
  ];
  for (const [bits, flags] of cases) {
    const decoded = capabilities(bits);
    assert.deepEqual([decoded.color, decoded.blink, decoded.breathe, decoded.nameCut], flags, String(bits));
    assert.equal(decoded.bits, bits);
  }
});

test('records are read one after another, a name up to its first zero byte', () => {
  const bytes = Buffer.alloc(56);
  const values = new DataView(bytes.buffer, bytes.byteOffset);
  bytes.set([0x63, 0x61, 0x66, 0xe9, 0, 0x78]);
  [0xffffffff, 3, 2].forEach((value, index) => values.setUint32(16 + 4 * index, value, true));
  // A name of all 16 bytes, with no zero byte.
  bytes.set(Buffer.from('keyboard-backlit'), 28);
  [7, 0, 4].forEach((value, index) => values.setUint32(44 + 4 * index, value, true));
  const [first, second] = lights(bytes, 2);
  assert.deepEqual(first.nameBytes, Buffer.from([0x63, 0x61, 0x66, 0xe9]));
  assert.equal(first.name, 'caf\ufffd');
  assert.deepEqual([first.id, first.capabilities.bits, first.zones], [0xffffffff, 3, 2]);
  assert.deepEqual([second.name, second.id, second.capabilities.bits, second.zones], ['keyboard-backlit', 7, 0, 4]);
  // The next list, with the first name changed in its last byte only.
  bytes[3] = 0x65;
  assert.deepEqual(lights(bytes, 2).map((light) => light.name), ['cafe', 'keyboard-backlit']);
  assert.equal(first.name, 'caf\ufffd');
});
