'use strict';
// What the tests share: the library they load, the node that runs child
// processes, a fake LED folder and a holder of an LED's lock.
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// The built library: LIGHT_FFI_LIBRARY, else the default preset's build.
function libraryPath() {
  return (
    process.env.LIGHT_FFI_LIBRARY ||
    path.resolve(__dirname, '../../../build/default/ffi/liblight_ffi.z.so')
  );
}

// The node that runs child processes: LIGHT_FFI_NODE, for a node that
// cannot start itself again (one run under an emulator), else this one.
function nodeCommand() {
  return process.env.LIGHT_FFI_NODE || process.execPath;
}

// Pins what the light service and the log stand-in read at their first use,
// once per process: the simulated device, or with leds that LED folder; and
// the log stand-in silent, with no switch of a user's.
function pinEnvironment(leds = null) {
  if (leds === null) {
    process.env.LIGHT_SERVICE_SIMULATED = '1';
    delete process.env.LIGHT_SERVICE_LEDS;
  } else {
    delete process.env.LIGHT_SERVICE_SIMULATED;
    process.env.LIGHT_SERVICE_LEDS = leds;
  }
  process.env.NIVLO_OUTPUT = 'none';
  delete process.env.NIVLO_PRIVATE_SWITCH;
  delete process.env.NIVLO_DEBUG;
}

// A folder laid out as the kernel lays out /sys/class/leds: each entry of
// ROOT/leds a link to the LED's directory in ROOT/devices. The light service
// reads LIGHT_SERVICE_LEDS once per process, so a test file makes one.
class LedTree {
  constructor() {
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'light-ffi-node-'));
    // Open to every user, for the test that runs as an unprivileged one.
    fs.chmodSync(this.root, 0o755);
    fs.mkdirSync(path.join(this.root, 'leds'));
    fs.mkdirSync(path.join(this.root, 'devices'));
  }

  get leds() {
    return path.join(this.root, 'leds');
  }

  // name: a string, or a Buffer for a name that is not UTF-8.
  add(name, attributes) {
    const device = Buffer.concat([Buffer.from(`${this.root}/devices/`), Buffer.from(name)]);
    fs.mkdirSync(device);
    for (const [attribute, text] of Object.entries(attributes)) {
      fs.writeFileSync(Buffer.concat([device, Buffer.from(`/${attribute}`)]), text);
    }
    fs.symlinkSync(
      Buffer.concat([Buffer.from('../devices/'), Buffer.from(name)]),
      Buffer.concat([Buffer.from(`${this.leds}/`), Buffer.from(name)]),
    );
  }

  read(name, attribute) {
    return fs.readFileSync(path.join(this.root, 'devices', name, attribute), 'utf8');
  }

  path(name, attribute) {
    return path.join(this.root, 'devices', name, attribute);
  }

  set(name, attribute, text) {
    fs.writeFileSync(path.join(this.root, 'devices', name, attribute), text);
  }

  remove() {
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// Runs script in a node process of its own, with the package as light-ffi
// loaded from libraryPath(), and returns what it printed; as root, with
// options.unprivileged, as the user nobody.
function runChild(script, { env = process.env, unprivileged = false } = {}) {
  const prelude = `const lights = require(${JSON.stringify(path.resolve(__dirname, '..'))});
    lights.load(${JSON.stringify(libraryPath())});`;
  const asNobody = unprivileged && process.getuid() === 0 ? { uid: 65534, gid: 65534 } : {};
  const child = spawnSync(nodeCommand(), ['-e', prelude + script], {
    env,
    encoding: 'utf8',
    ...asNobody,
  });
  if (child.status !== 0) {
    throw new Error(`the child process failed: ${child.stderr}`);
  }
  return child;
}

// Holds flock(LOCK_EX) on directory in another process, as another program
// that joins the light service's lock does, for seconds: resolves once it
// holds it, with the process, whose exit lets it go.
function holdLock(directory, seconds) {
  const holder = spawn('flock', ['--exclusive', directory, 'sh', '-c', `echo held; sleep ${seconds}`], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    holder.on('error', reject);
    holder.stdout.once('data', () => resolve(holder));
  });
}

module.exports = { libraryPath, nodeCommand, pinEnvironment, LedTree, runChild, holdLock };
