'use strict';
// Every call over the simulated device of four lights: what it lists, each
// status it answers, the checks made before any call, and a callback that
// fails.
const assert = require('node:assert/strict');
const path = require('node:path');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');

const { libraryPath, pinEnvironment, runChild } = require('./support');

pinEnvironment();

const lights = require('..');
const { withRecords } = require('../lib/library');

lights.load(libraryPath());

function flags(light) {
  const { color, blink } = light.capabilities;
  return { color, blink };
}

test('list() gives the four lights with their ids, names and zones', () => {
  const listed = lights.list();
  assert.deepEqual(
    listed.map((light) => [light.id, light.name, flags(light), light.zones]),
    [
      [1, 'power', { color: false, blink: true }, 1],
      [2, 'notification', { color: true, blink: true }, 3],
      // 16 bytes fill the record, which then holds no zero byte.
      [3, 'keyboard-backlit', { color: true, blink: false }, 4],
      // Cut to the 16 bytes a record holds.
      [4, 'rear-camera-flas', { color: false, blink: false }, 1],
    ],
  );
  assert.ok(Buffer.isBuffer(listed[2].nameBytes));
  assert.deepEqual(listed[2].nameBytes, Buffer.from('keyboard-backlit'));
  assert.deepEqual(listed[0].nameBytes, Buffer.from('power'));
});

const orange = 0xff8800;
const blink = { onMs: 200, offMs: 800 };

// [what, call, status; 0 for success]
const calls = [
  ['steady', () => lights.turnOn(2, { color: orange }), 0],
  ['blinking, a listed light', () => lights.turnOn(lights.list()[1], { color: orange, blink }), 0],
  ['white on a light without colour', () => lights.turnOn({ id: 1 }, { color: 0xffffff }), 0],
  ['one colour per zone', () => lights.turnOnMulti(3, [1, 2, 3, 4]), 0],
  ['off', () => lights.turnOff(4), 0],
  ['no such light, turnOn', () => lights.turnOn(99, { color: orange }), 1],
  ['no such light, turnOnMulti', () => lights.turnOnMulti(99, [orange]), 1],
  ['no such light, turnOff', () => lights.turnOff(99), 1],
  ['blink without an on time', () => lights.turnOn(2, { color: orange, blink: { onMs: 0, offMs: 1 } }), 2],
  ['reserved colour bits', () => lights.turnOn(2, { color: 0x01000000 }), 3],
  ['more colours than zones', () => lights.turnOnMulti(2, [1, 2, 3, 4]), 3],
  ['no colour', () => lights.turnOnMulti(2, []), 3],
  ['colour on a light without colour', () => lights.turnOn(1, { color: orange }), 4],
  ['blink on a light that cannot', () => lights.turnOn(3, { color: orange, blink }), 4],
];

test('each call gives its status, a failure as a LightError', () => {
  for (const [what, call, status] of calls) {
    if (status === 0) {
      assert.equal(call(), undefined, what);
      continue;
    }
    assert.throws(call, (error) => {
      assert.ok(error instanceof lights.LightError, what);
      assert.ok(error instanceof Error, what);
      assert.equal(error.status, status, what);
      return true;
    });
  }
});

test('breathe is its own mode, not blink or steady', () => {
  // Light 1 blinks and shows white, but no light of the simulated device breathes.
  lights.turnOn(1, { color: 0xffffff, blink });
  assert.throws(
    () => lights.turnOn(1, { color: 0xffffff, breathe: blink }),
    (error) => error instanceof lights.LightError && [2, 4].includes(error.status),
  );
});

test('a status keeps its number and is named by its code', () => {
  const codes = [
    [1, 'NO_SUCH_LIGHT'],
    [2, 'BAD_EFFECT'],
    [3, 'BAD_COLOR'],
    [4, 'UNSUPPORTED'],
    [5, 'PERMISSION_DENIED'],
    [6, 'IO_ERROR'],
    [7, 'UNKNOWN'],
    [-22, 'UNKNOWN'],
    [-2147483648, 'UNKNOWN'],
  ];
  for (const [status, code] of codes) {
    const error = new lights.LightError(status, 'turn_off_light');
    assert.equal(error.status, status);
    assert.equal(error.code, code);
    assert.match(error.message, new RegExp(`turn_off_light.*${status}`));
  }
});

test('arguments that are not the C types are refused before any call', () => {
  const valid = { color: orange };
  // [what, call, error class]
  const refused = [
    ['a colour as a string', () => lights.turnOn(2, { color: '0xff8800' }), TypeError],
    ['a float colour', () => lights.turnOn(2, { color: 1.5 }), TypeError],
    ['NaN', () => lights.turnOn(2, { color: NaN }), TypeError],
    ['no colour', () => lights.turnOn(2, {}), TypeError],
    ['no options', () => lights.turnOn(2), TypeError],
    ['a colour alone', () => lights.turnOn(2, orange), TypeError],
    ['a negative colour', () => lights.turnOn(2, { color: -1 }), RangeError],
    ['a colour above 32 bits', () => lights.turnOn(2, { color: 2 ** 32 }), RangeError],
    ['a light by name', () => lights.turnOn('power', valid), TypeError],
    ['an object without an id', () => lights.turnOff({}), TypeError],
    ['a string id', () => lights.turnOff({ id: '1' }), TypeError],
    ['a float id', () => lights.turnOff(1.5), TypeError],
    ['null', () => lights.turnOff(null), TypeError],
    ['a negative id', () => lights.turnOff(-1), RangeError],
    ['an id above 32 bits', () => lights.turnOff(2 ** 32 + 1), RangeError],
    ['blink times as strings', () => lights.turnOn(2, { color: orange, blink: { onMs: '1', offMs: 1 } }), TypeError],
    ['blink without off time', () => lights.turnOn(2, { color: orange, blink: { onMs: 1 } }), TypeError],
    ['blink as a number', () => lights.turnOn(2, { color: orange, blink: 200 }), TypeError],
    ['a negative blink time', () => lights.turnOn(2, { color: orange, blink: { onMs: -1, offMs: 1 } }), RangeError],
    ['a breathe time above 32 bits', () => lights.turnOn(2, { color: orange, breathe: { onMs: 1, offMs: 2 ** 32 } }), RangeError],
    ['blink and breathe', () => lights.turnOn(2, { color: orange, blink, breathe: blink }), TypeError],
    ['colours not an array', () => lights.turnOnMulti(3, orange), TypeError],
    ['a colour in the list as a string', () => lights.turnOnMulti(3, [1, 'x']), TypeError],
    ['a colour in the list above 32 bits', () => lights.turnOnMulti(3, [1, 2 ** 32]), RangeError],
    ['a hole in the list', () => lights.turnOnMulti(3, [1, , 3]), TypeError],
  ];
  for (const [what, call, kind] of refused) {
    assert.throws(call, kind, what);
  }
});

test('an error in the callback fails the call and is thrown after it', () => {
  // In a process of its own, for the library's line on standard error.
  const child = runChild(
    `const { withRecords } = require(${JSON.stringify(require.resolve('../lib/library'))});
    const thrown = new Error('out of room');
    let seen = 0;
    try {
      withRecords((bytes, count) => { seen = count; throw thrown; });
    } catch (error) {
      console.log(error === thrown ? 'thrown after the call' : 'another error', seen);
    }
    console.log(lights.list().length, 'lights after it');`,
    { env: { ...process.env, NIVLO_OUTPUT: '' } },
  );
  assert.equal(child.stdout, 'thrown after the call 4\n4 lights after it\n');
  // The callback failed the call: the library wrote its line for that.
  assert.equal(child.stderr, 'ERROR 0xD002500/light_ffi: alloc_c_mem failed\n');
});

test('the callback may call the library again', () => {
  let inner = null;
  const status = withRecords(() => {
    inner = lights.list();
  });
  assert.equal(status, 0);
  assert.equal(inner.length, 4);
});

test('calls from several threads at once', async () => {
  const script = `
    const { parentPort, workerData } = require('node:worker_threads');
    const lights = require(workerData.package);
    lights.load(workerData.library);
    for (let round = 0; round < 300; round += 1) {
      if (lights.list().length !== 4) throw new Error('a list of ' + lights.list().length);
      lights.turnOn(2, { color: round });
      lights.turnOff(2);
    }
    parentPort.postMessage('done');`;
  const finished = Array.from({ length: 4 }, () => {
    const worker = new Worker(script, {
      eval: true,
      workerData: { package: path.resolve(__dirname, '..'), library: libraryPath() },
    });
    return new Promise((resolve, reject) => {
      worker.on('message', resolve);
      worker.on('error', reject);
    });
  });
  assert.deepEqual(await Promise.all(finished), ['done', 'done', 'done', 'done']);
});

test('a file that is not the library names itself and load(path)', () => {
  // [file, what the message says of it]
  const cases = [
    ['/nonexistent/liblight_ffi.z.so', /No such file/],
    // A shared library, but not this one: the log stand-in beside it.
    [path.join(path.dirname(libraryPath()), 'libnivlo.so'), /it has no function get_light_info/],
  ];
  for (const [file, reason] of cases) {
    assert.throws(
      () => lights.load(file),
      (error) => {
        assert.equal(error.code, 'ERR_DLOPEN_FAILED', file);
        assert.equal(error.path, file);
        assert.ok(error.message.includes(`cannot load ${file}: `), error.message);
        assert.ok(error.message.includes('load(path)'), error.message);
        assert.match(error.message, reason);
        return true;
      },
    );
  }
  // The library loaded before goes on serving.
  assert.equal(lights.list().length, 4);
});
