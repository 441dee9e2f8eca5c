// The installed package from TypeScript under --strict, with no @types/node:
// listed lights, a readonly array of colours, an Effect, the promises and
// LightError's fields.
import * as lights from 'light-ffi';
import { list, turnOn } from 'light-ffi/promises';

const colors: readonly number[] = [0xff0000, 0x00ff00, 0x0000ff];
lights.turnOnMulti(2, colors);
const effect: lights.Effect = { color: 0xff8800, blink: { onMs: 200, offMs: 800 } };
// @ts-expect-error: a light blinks or breathes, never both.
const both: lights.Effect = { color: 1, blink: { onMs: 1, offMs: 1 }, breathe: { onMs: 1, offMs: 1 } };
void both;

async function main(): Promise<void> {
  const listed: lights.Light[] = await list();
  const first: lights.Light | undefined = listed[0];
  await turnOn(listed[1] ?? 2, effect);
  try {
    await lights.promises.turnOff(99);
  } catch (error) {
    if (error instanceof lights.LightError) {
      const fields: [number, string, string] = [error.status, error.code, error.call];
      console.log('ts', first?.name, first?.nameBytes.length, ...fields);
    }
  }
}
void main();
