'use strict';
// The Promise calls over the simulated device: what they resolve with, each
// status as the synchronous call's LightError, arguments refused as
// rejections, and a callback that fails.
const assert = require('node:assert/strict');
const { test } = require('node:test');

const { libraryPath, pinEnvironment } = require('./support');

pinEnvironment();

const lights = require('..');
const { withRecordsAsync } = require('../lib/library');

const { promises } = lights;
lights.load(libraryPath());

const orange = 0xff8800;

test('list() resolves with what the synchronous list() returns', async () => {
  const listed = await promises.list();
  assert.deepEqual(listed, lights.list());
  assert.ok(Buffer.isBuffer(listed[0].nameBytes));
  // Several in flight at once, each with its own records.
  const all = await Promise.all(Array.from({ length: 8 }, () => promises.list()));
  assert.deepEqual(all, Array(8).fill(listed));
});

test('each call resolves, or rejects with the status as a LightError', async () => {
  // [what, call, status and library function; null for success]
  const calls = [
    ['steady', () => promises.turnOn(2, { color: orange }), null],
    ['blinking', () => promises.turnOn({ id: 1 }, { color: 0xffffff, blink: { onMs: 200, offMs: 800 } }), null],
    ['one colour per zone', () => promises.turnOnMulti(3, [1, 2, 3, 4]), null],
    ['off', () => promises.turnOff(4), null],
    ['no such light', () => promises.turnOff(99), [1, 'NO_SUCH_LIGHT', 'turn_off_light']],
    ['blink without an on time', () => promises.turnOn(2, { color: orange, blink: { onMs: 0, offMs: 1 } }),
      [2, 'BAD_EFFECT', 'turn_on_light']],
    ['more colours than zones', () => promises.turnOnMulti(2, [1, 2, 3, 4]), [3, 'BAD_COLOR', 'turn_on_multi_lights']],
    ['no colour', () => promises.turnOnMulti(2, []), [3, 'BAD_COLOR', 'turn_on_multi_lights']],
    ['colour on a light without colour', () => promises.turnOn(1, { color: orange }), [4, 'UNSUPPORTED', 'turn_on_light']],
  ];
  for (const [what, call, failure] of calls) {
    if (failure === null) {
      assert.equal(await call(), undefined, what);
      continue;
    }
    await assert.rejects(call, (error) => {
      assert.ok(error instanceof lights.LightError, what);
      assert.deepEqual([error.status, error.code, error.call], failure, what);
      return true;
    });
  }
});

test('a wrong argument rejects, and nothing is thrown at the call', async () => {
  const refused = [
    [() => promises.turnOn(2, { color: '0xff8800' }), TypeError],
    [() => promises.turnOn(2, { color: orange, blink: { onMs: 1, offMs: 1 }, breathe: { onMs: 1, offMs: 1 } }), TypeError],
    [() => promises.turnOff(2 ** 32 + 1), RangeError],
    [() => promises.turnOnMulti(3, [1, 2 ** 32]), RangeError],
    [() => promises.turnOnMulti(3, 1), TypeError],
  ];
  for (const [call, kind] of refused) {
    const pending = call();
    assert.ok(pending instanceof Promise);
    await assert.rejects(pending, kind);
  }
});

test('an error in the callback rejects once the call has returned', async () => {
  const thrown = new Error('out of room');
  await assert.rejects(
    withRecordsAsync(() => {
      throw thrown;
    }),
    (error) => error === thrown,
  );
  assert.equal((await promises.list()).length, 4);
});
