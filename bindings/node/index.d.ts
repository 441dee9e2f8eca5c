// Types of light-ffi: the device's lights through liblight_ffi.z.so. They
// need no @types/node: a name's bytes, a Buffer, are typed as the
// Uint8Array a Buffer is.

/** A light's capability bits, as flags; `bits` is the whole word, unknown bits included. */
export interface Capabilities {
  /** Shows colours other than white. */
  color: boolean;
  /** Takes a blink. */
  blink: boolean;
  /** Takes a breathe. */
  breathe: boolean;
  /** The light's name is longer than the 16 bytes that `name` holds. */
  nameCut: boolean;
  bits: number;
}

/** One light, as `list()` returns it. */
export interface Light {
  id: number;
  /** The name's bytes as UTF-8, a byte that is not UTF-8 as U+FFFD. */
  name: string;
  /** The name's bytes: at most 16, up to the first zero byte, as a Buffer. */
  nameBytes: Uint8Array;
  capabilities: Capabilities;
  /** The number of colour zones: the most colours `turnOnMulti` takes. */
  zones: number;
}

/** A light: its id, or any object with one, such as a listed `Light`. */
export type LightArgument = number | { readonly id: number };

/** On and off times of a blink or a breathe, in milliseconds. */
export interface Times {
  readonly onMs: number;
  readonly offMs: number;
}

/** A steady colour `0xRRGGBB`, or one that blinks or breathes: never both. */
export type Effect =
  | { readonly color: number; readonly blink?: null; readonly breathe?: null }
  | { readonly color: number; readonly blink: Times; readonly breathe?: null }
  | { readonly color: number; readonly blink?: null; readonly breathe: Times };

/** A non-zero status of a call. */
export class LightError extends Error {
  constructor(status: number, call: string);
  /** The status the library returned, unchanged. */
  status: number;
  /** The library function that returned it, such as `'turn_off_light'`. */
  call: string;
  code:
    | 'NO_SUCH_LIGHT'
    | 'BAD_EFFECT'
    | 'BAD_COLOR'
    | 'UNSUPPORTED'
    | 'PERMISSION_DENIED'
    | 'IO_ERROR'
    | 'UNKNOWN';
}

export function list(): Light[];
export function turnOn(light: LightArgument, effect: Effect): void;
export function turnOnMulti(light: LightArgument, colors: readonly number[]): void;
export function turnOff(light: LightArgument): void;
/**
 * Loads the library from this file; without it, the first call loads `liblight_ffi.z.so`.
 * A file that cannot be loaded throws an Error whose `code` is `'ERR_DLOPEN_FAILED'`.
 */
export function load(path: string): void;

/** The same calls as Promises, each run off the main thread: `light-ffi/promises`. */
export const promises: typeof import('./promises');
