'use strict';
// The arguments, checked before any call: a value of the wrong type is a
// TypeError, a number that the C type cannot hold a RangeError. Every value
// that fits goes to the library as it is.

const UINT32_MAX = 0xffffffff;

// Effect modes (light_service.h).
const STEADY = 0;
const BLINK = 1;
const BREATHE = 2;

// what names the value in an error message; index, when given, is its place
// in a list, left out of the name until there is an error to name it in.
function uint32(value, what, index = null) {
  if (typeof value !== 'number' || !Number.isInteger(value)) {
    throw new TypeError(`light-ffi: ${named(what, index)} must be an integer, not ${describe(value)}`);
  }
  if (value < 0 || value > UINT32_MAX) {
    throw new RangeError(`light-ffi: ${named(what, index)} must be from 0 to ${UINT32_MAX}, not ${value}`);
  }
  return value;
}

function named(what, index) {
  return index === null ? what : `${what} ${index}`;
}

function describe(value) {
  return typeof value === 'number' ? String(value) : typeof value;
}

function isObject(value) {
  return typeof value === 'object' && value !== null;
}

// A light: a number, or an object with a numeric id (a listed light).
function lightId(light) {
  return uint32(isObject(light) ? light.id : light, 'a light id');
}

function times(value, what) {
  if (!isObject(value)) {
    throw new TypeError(`light-ffi: ${what} must be an object {onMs, offMs}`);
  }
  return [uint32(value.onMs, `${what}.onMs`), uint32(value.offMs, `${what}.offMs`)];
}

// {color, blink: {onMs, offMs}} or {color, breathe: {onMs, offMs}} as a
// LightEffect; no blink or breathe is steady.
function effect(options) {
  if (!isObject(options)) {
    throw new TypeError('light-ffi: turnOn() takes an object {color, blink, breathe}');
  }
  const color = uint32(options.color, 'a colour');
  const blink = options.blink ?? null;
  const breathe = options.breathe ?? null;
  if (blink !== null && breathe !== null) {
    throw new TypeError('light-ffi: a light either blinks or breathes: give blink or breathe, not both');
  }
  let mode = STEADY;
  let onMs = 0;
  let offMs = 0;
  if (blink !== null) {
    mode = BLINK;
    [onMs, offMs] = times(blink, 'blink');
  } else if (breathe !== null) {
    mode = BREATHE;
    [onMs, offMs] = times(breathe, 'breathe');
  }
  return { color: { rgb: color }, mode, on_ms: onMs, off_ms: offMs };
}

// An array of colours as LightColorValues, each a uint32_t: a Uint32Array.
// Indexing visits holes too, as undefined, which is no colour.
function colors(list) {
  if (!Array.isArray(list)) {
    throw new TypeError('light-ffi: turnOnMulti() takes an array of colours');
  }
  const values = new Uint32Array(list.length);
  for (let index = 0; index < list.length; index += 1) {
    values[index] = uint32(list[index], 'colour', index);
  }
  return values;
}

// The colours as turn_on_multi_lights' pointer: none for an empty list, which
// the light service refuses.
function colorsPointer(values) {
  return values.length === 0 ? null : values;
}

module.exports = { lightId, effect, colors, colorsPointer };
