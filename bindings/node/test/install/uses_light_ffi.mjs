// The installed package from an ES module: the default export, named
// exports and light-ffi/promises.
import lights, { LightError, list } from 'light-ffi';
import { turnOff } from 'light-ffi/promises';

console.log('esm', list().length, lights.list()[0].name);
await turnOff(99).catch((error) => console.log('esm', error instanceof LightError, error.code));
