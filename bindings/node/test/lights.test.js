'use strict';
// A record as a light: each capability bit its flag, every bit kept, and the
// name up to its first zero byte.
const assert = require('node:assert/strict');
const { test } = require('node:test');

const { capabilities, light } = require('../lib/lights');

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

test('a name is its bytes up to the first zero byte, copied', () => {
  const field = new Uint8Array(16);
  field.set([0x63, 0x61, 0x66, 0xe9, 0, 0x78]);
  const record = { name: field, first_value: 0xffffffff, second_value: 3, third_value: 2 };
  const decoded = light(record);
  assert.deepEqual(decoded.nameBytes, Buffer.from([0x63, 0x61, 0x66, 0xe9]));
  assert.equal(decoded.name, 'caf\ufffd');
  assert.deepEqual([decoded.id, decoded.capabilities.bits, decoded.zones], [0xffffffff, 3, 2]);
  field[0] = 0x43;
  assert.equal(decoded.name, 'caf\ufffd');
  assert.equal(decoded.nameBytes[0], 0x63);
});
