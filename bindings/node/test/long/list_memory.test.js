'use strict';
// list() keeps resident memory flat: over 1,000,000 calls on the simulated
// device it grows by less than 5 MB. Measured in a node of its own whose
// young generation is held small, after warming up, and with a collection
// after every 100,000 calls, so that V8 sizing its own heap is not counted.
// Long: npm test leaves it out, as does ctest -LE long.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { test } = require('node:test');

const { libraryPath, nodeCommand, pinEnvironment } = require('../support');

pinEnvironment();

const CALLS = 1000000;
const BOUND_MB = 5;

test(`resident memory over ${CALLS} calls of list()`, () => {
  const script = `
    const lights = require(${JSON.stringify(path.resolve(__dirname, '../..'))});
    lights.load(${JSON.stringify(libraryPath())});
    const resident = (calls) => {
      for (let done = 0; done < calls; done += 100000) {
        for (let call = 0; call < 100000; call += 1) lights.list();
        gc();
      }
      return process.memoryUsage().rss;
    };
    const before = resident(200000);
    console.log((resident(${CALLS}) - before) / 1e6);`;
  const child = spawnSync(nodeCommand(), ['--expose-gc', '--max-semi-space-size=1', '-e', script], {
    encoding: 'utf8',
  });
  assert.equal(child.status, 0, child.stderr);
  const grown = Number(child.stdout);
  assert.ok(grown < BOUND_MB, `resident memory grew by ${grown} MB`);
});
