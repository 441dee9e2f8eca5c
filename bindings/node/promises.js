'use strict';
// The calls of light-ffi as Promises, as fs/promises is to fs: the same
// arguments, checked before any call (a wrong one rejects, and nothing is
// called); each C call runs on one of koffi's threads, so that the event
// loop goes on while the light service works or waits for a light's lock.
// A non-zero status rejects with the LightError the synchronous call throws.
const argumentsOf = require('./lib/arguments');
const { check } = require('./lib/light_error');
const { library, withRecordsAsync, callAsync } = require('./lib/library');
const { lights } = require('./lib/lights');

async function list() {
  let listed;
  const status = await withRecordsAsync((bytes, count) => {
    listed = lights(bytes, count);
  });
  check(status, 'get_light_info');
  return listed;
}

async function turnOn(light, options) {
  const id = argumentsOf.lightId(light);
  const effect = argumentsOf.effect(options);
  check(await callAsync(library().turn_on_light, id, effect), 'turn_on_light');
}

async function turnOnMulti(light, colors) {
  const id = argumentsOf.lightId(light);
  const values = argumentsOf.colors(colors);
  check(
    await callAsync(library().turn_on_multi_lights, id, argumentsOf.colorsPointer(values), values.length),
    'turn_on_multi_lights',
  );
}

async function turnOff(light) {
  check(await callAsync(library().turn_off_light, argumentsOf.lightId(light)), 'turn_off_light');
}

module.exports = { list, turnOn, turnOnMulti, turnOff };
