'use strict';
// What the tests share: the library they load and a fake LED folder.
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

// A folder laid out as the kernel lays out /sys/class/leds: each entry of
// ROOT/leds a link to the LED's directory in ROOT/devices. The light service
// reads LIGHT_SERVICE_LEDS once per process, so a test file makes one.
class LedTree {
  constructor() {
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'light-ffi-node-'));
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

  set(name, attribute, text) {
    fs.writeFileSync(path.join(this.root, 'devices', name, attribute), text);
  }

  remove() {
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

module.exports = { libraryPath, LedTree };
