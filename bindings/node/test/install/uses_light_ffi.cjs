'use strict';
// The installed package from CommonJS: the calls, both ways to its promises,
// and a failure.
const lights = require('light-ffi');
const promises = require('light-ffi/promises');

if (promises !== lights.promises) throw new Error('light-ffi/promises is not light-ffi.promises');
console.log('cjs', lights.list().map((light) => light.name).join(' '));
try {
  lights.turnOff(99);
} catch (error) {
  console.log('cjs', error.constructor.name, error.code, error.call);
}
promises.list().then((listed) => console.log('cjs promises', listed.length));
