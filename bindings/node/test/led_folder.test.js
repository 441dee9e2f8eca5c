'use strict';
// Over a fake LED folder through LIGHT_SERVICE_LEDS: lights switched and
// their files read back, a group of three LEDs, a name that is not UTF-8,
// an I/O error, and refused arguments that leave every file as it was.
const assert = require('node:assert/strict');
const { after, test } = require('node:test');

const fs = require('node:fs');

const { LedTree, libraryPath, pinEnvironment, runChild } = require('./support');

const tree = new LedTree();
after(() => tree.remove());

pinEnvironment(tree.leds);

const part = { brightness: '0\n', max_brightness: '255\n', trigger: '[none]\n' };
tree.add('mmc0::', {
  brightness: '0\n',
  max_brightness: '255\n',
  trigger: 'none [mmc0] timer heartbeat\n',
  delay_on: '500\n',
  delay_off: '500\n',
});
tree.add('red:status', part);
tree.add('green:status', part);
tree.add('blue:status', part);
tree.add(Buffer.from([0x63, 0x61, 0x66, 0xe9]), part); // "café" in Latin-1
tree.add('broken', { ...part, trigger: 'none [mmc0 timer\n' });

const lights = require('..');

lights.load(libraryPath());

function byName(name) {
  const found = lights.list().filter((light) => light.name === name);
  assert.equal(found.length, 1, name);
  return found[0];
}

test('the folder is listed, a trio with its group', () => {
  assert.deepEqual(
    lights.list().map((light) => [light.name, light.capabilities.color, light.capabilities.blink, light.zones]),
    [
      ['blue:status', false, false, 1],
      ['broken', false, false, 1],
      ['caf\ufffd', false, false, 1],
      ['green:status', false, false, 1],
      ['mmc0::', false, true, 1],
      ['red:status', false, false, 1],
      ['rgb:status', true, false, 1],
    ],
  );
  assert.deepEqual(byName('caf\ufffd').nameBytes, Buffer.from([0x63, 0x61, 0x66, 0xe9]));
});

test('a light switched steady, blinking and off', () => {
  const led = byName('mmc0::');
  lights.turnOn(led, { color: 0x336699 });
  assert.equal(tree.read('mmc0::', 'trigger'), 'none');
  assert.equal(tree.read('mmc0::', 'brightness'), '153');
  // As the kernel shows it again: a file holds what was last written.
  tree.set('mmc0::', 'trigger', '[none] mmc0 timer heartbeat\n');
  lights.turnOn(led.id, { color: 0x0000ff, blink: { onMs: 200, offMs: 800 } });
  assert.deepEqual(
    ['brightness', 'trigger', 'delay_on', 'delay_off'].map((file) => tree.read('mmc0::', file)),
    ['255', 'timer', '200', '800'],
  );
  lights.turnOff(led);
  assert.equal(tree.read('mmc0::', 'brightness'), '0');
});

test('a group switched part by part, with one colour and off', () => {
  const group = byName('rgb:status');
  const levels = () => ['red', 'green', 'blue'].map((colour) => tree.read(`${colour}:status`, 'brightness'));
  lights.turnOn(group, { color: 0xff8800 });
  assert.deepEqual(levels(), ['255', '136', '0']);
  lights.turnOnMulti(group, [0x0000ff]);
  assert.deepEqual(levels(), ['0', '0', '255']);
  lights.turnOff(group);
  assert.deepEqual(levels(), ['0', '0', '0']);
});

test('a trigger not in the kernel\'s form is an I/O error', () => {
  assert.throws(
    () => lights.turnOff(byName('broken')),
    (error) => error instanceof lights.LightError && error.status === 6 && error.code === 'IO_ERROR',
  );
});

test('an id or a colour beyond 32 bits switches nothing, called either way', async () => {
  const led = byName('red:status');
  tree.set('red:status', 'brightness', '7\n');
  // Cut to 32 bits, each would be a call that switches the LED.
  assert.throws(() => lights.turnOff(led.id + 2 ** 32), RangeError);
  assert.throws(() => lights.turnOn(led.id, { color: 2 ** 32 + 0xff }), RangeError);
  assert.throws(() => lights.turnOnMulti(led.id, [2 ** 32]), RangeError);
  await assert.rejects(lights.promises.turnOff(led.id + 2 ** 32), RangeError);
  await assert.rejects(lights.promises.turnOn(led.id, { color: 2 ** 32 + 0xff }), RangeError);
  await assert.rejects(lights.promises.turnOnMulti(led.id, [2 ** 32]), RangeError);
  assert.equal(tree.read('red:status', 'brightness'), '7\n');
});

// Whatever fails, in a process of its own, is thrown with its status.
const failing = 'try { %s } catch (error) { console.log(error.constructor.name, error.code, error.status); }';

test('a listing that fails throws its status', () => {
  // A folder that is a file cannot be read.
  const child = runChild(failing.replace('%s', 'lights.list()'), {
    env: { ...process.env, LIGHT_SERVICE_LEDS: tree.path('mmc0::', 'brightness') },
  });
  assert.equal(child.stdout, 'LightError IO_ERROR 6\n');
});

test('files the user may not write are PERMISSION_DENIED', () => {
  const id = byName('red:status').id;
  // As the kernel makes them for a user who is not root; read-only for the
  // owner too, so that a run as another user than root shows it as well.
  fs.chmodSync(tree.path('red:status', 'brightness'), 0o444);
  try {
    const child = runChild(failing.replace('%s', `lights.turnOff(${id})`), { unprivileged: true });
    assert.equal(child.stdout, 'LightError PERMISSION_DENIED 5\n');
  } finally {
    fs.chmodSync(tree.path('red:status', 'brightness'), 0o644);
  }
});
