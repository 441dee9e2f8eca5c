'use strict';
// The README's example, as written, on the simulated device: the library
// found by the system's loader, with no load().
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { libraryPath, nodeCommand } = require('./support');

test('the README example runs', () => {
  const packageFolder = path.resolve(__dirname, '..');
  const readme = fs.readFileSync(path.join(packageFolder, 'README.md'), 'utf8');
  const example = readme.match(/^```js\n([\s\S]*?)^```$/m)[1];
  const searched = [path.dirname(libraryPath()), process.env.LD_LIBRARY_PATH].filter(Boolean);
  const env = { ...process.env, LIGHT_SERVICE_SIMULATED: '1', LD_LIBRARY_PATH: searched.join(':') };
  delete env.LIGHT_SERVICE_LEDS;
  delete env.NIVLO_OUTPUT;
  delete env.NIVLO_PRIVATE_SWITCH;
  delete env.NIVLO_DEBUG;
  const child = spawnSync(nodeCommand(), ['-'], { cwd: packageFolder, env, input: example, encoding: 'utf8' });
  assert.equal(child.status, 0, child.stderr);
  assert.equal(
    child.stdout,
    [
      '1 power: colour false, blink true, 1 zone(s)',
      '2 notification: colour true, blink true, 3 zone(s)',
      '3 keyboard-backlit: colour true, blink false, 4 zone(s)',
      '4 rear-camera-flas: colour false, blink false, 1 zone(s)',
      'light 12345: NO_SUCH_LIGHT (status 1)',
      '',
    ].join('\n'),
  );
  assert.equal(child.stderr, 'ERROR 0xD002500/light_ffi: turn_off_light failed, ret = 1\n');
});
