'use strict';
// The Promise calls leave the event loop free: with another process holding
// an LED's lock for a second, promises.turnOn on it resolves once the holder
// lets go, and a 10 ms timer fires on time all along; a failing call rejects
// with its status's LightError. The same in a worker thread, whose event
// loop is its own.
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, test } = require('node:test');
const { Worker } = require('node:worker_threads');

const { LedTree, libraryPath, pinEnvironment } = require('./support');

const tree = new LedTree();
after(() => tree.remove());

pinEnvironment(tree.leds);

const part = { brightness: '0\n', max_brightness: '255\n', trigger: '[none]\n' };
tree.add('main:status', part);
tree.add('worker:status', part);
tree.add('broken', { ...part, trigger: 'none [mmc0 timer\n' });

// Runs in this thread or, as its source, in a worker, so it requires what it
// uses: switches the LED on while its lock is held, timing the event loop,
// then calls on the broken LED. Resolves with what a test compares.
async function switchWhileHeld(packageFolder, library, led, directory) {
  const lights = require(packageFolder);
  lights.load(library);
  const { holdLock: hold } = require(`${packageFolder}/test/support`);
  const byName = (name) => lights.list().find((light) => light.name === name);
  const holder = await hold(directory, 1);
  const released = new Promise((resolve) => holder.on('exit', () => resolve(Date.now())));
  const heldAt = Date.now();
  let last = heldAt;
  let longestGap = 0;
  const timer = setInterval(() => {
    const now = Date.now();
    longestGap = Math.max(longestGap, now - last);
    last = now;
  }, 10);
  await lights.promises.turnOn(byName(led), { color: 0xffffff });
  const resolvedAt = Date.now();
  clearInterval(timer);
  // The time since the last tick counts too: a call that blocks the thread
  // leaves no tick behind it.
  longestGap = Math.max(longestGap, resolvedAt - last);
  await released;
  let rejected = null;
  await lights.promises.turnOff(byName('broken')).catch((error) => {
    rejected = [error instanceof lights.LightError, error.code, error.status, error.call];
  });
  return { waited: resolvedAt - heldAt, longestGap, rejected };
}

function check(result, led) {
  // The holder sleeps 1 s once it holds the lock; the call waits for it.
  assert.ok(result.waited >= 900, `resolved after ${result.waited} ms`);
  assert.ok(result.longestGap <= 50, `the event loop stood still for ${result.longestGap} ms`);
  assert.equal(tree.read(led, 'brightness'), '255');
  assert.deepEqual(result.rejected, [true, 'IO_ERROR', 6, 'turn_off_light']);
}

const packageFolder = path.resolve(__dirname, '..');

test('on the main thread', async () => {
  const result = await switchWhileHeld(packageFolder, libraryPath(), 'main:status', tree.path('main:status', ''));
  check(result, 'main:status');
});

test('in a worker thread', async () => {
  const worker = new Worker(
    `const { parentPort, workerData: data } = require('node:worker_threads');
    (${switchWhileHeld})(data.packageFolder, data.library, data.led, data.directory).then(
      (result) => parentPort.postMessage(result));`,
    {
      eval: true,
      workerData: {
        packageFolder,
        library: libraryPath(),
        led: 'worker:status',
        directory: tree.path('worker:status', ''),
      },
    },
  );
  const result = await new Promise((resolve, reject) => {
    worker.on('message', resolve);
    worker.on('error', reject);
  });
  check(result, 'worker:status');
});
