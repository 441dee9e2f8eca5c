'use strict';
// The device's lights through liblight_ffi.z.so. Every call runs on the
// calling thread and returns when the library does; a non-zero status is
// thrown as a LightError. The same calls as Promises, each run on one of
// koffi's threads, are ./promises.
const argumentsOf = require('./lib/arguments');
const { LightError, check } = require('./lib/light_error');
const { load, library, withRecords } = require('./lib/library');
const { lights } = require('./lib/lights');
const promises = require('./promises');

// The lights, in the light service's order.
function list() {
  let listed;
  const status = withRecords((bytes, count) => {
    listed = lights(bytes, count);
  });
  check(status, 'get_light_info');
  return listed;
}

// Switches a light on: steady, or with blink or breathe times.
function turnOn(light, options) {
  const id = argumentsOf.lightId(light);
  const effect = argumentsOf.effect(options);
  check(library().turn_on_light(id, effect), 'turn_on_light');
}

// Switches a light on with one colour per zone.
function turnOnMulti(light, colors) {
  const id = argumentsOf.lightId(light);
  const values = argumentsOf.colors(colors);
  check(library().turn_on_multi_lights(id, argumentsOf.colorsPointer(values), values.length), 'turn_on_multi_lights');
}

function turnOff(light) {
  check(library().turn_off_light(argumentsOf.lightId(light)), 'turn_off_light');
}

module.exports = { list, turnOn, turnOnMulti, turnOff, load, LightError, promises };
