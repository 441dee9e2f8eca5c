/// <reference types="node" />
// Types of light-ffi: the device's lights through liblight_ffi.z.so.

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
  /** The name's bytes: at most 16, up to the first zero byte. */
  nameBytes: Buffer;
  capabilities: Capabilities;
  /** The number of colour zones: the most colours `turnOnMulti` takes. */
  zones: number;
}

/** A light: its id, or any object with one, such as a listed `Light`. */
export type LightArgument = number | { id: number };

/** On and off times of a blink or a breathe, in milliseconds. */
export interface Times {
  onMs: number;
  offMs: number;
}

/** A steady colour `0xRRGGBB`, or one that blinks or breathes (not both). */
export interface Effect {
  color: number;
  blink?: Times | null;
  breathe?: Times | null;
}

/** A non-zero status of a call. */
export class LightError extends Error {
  constructor(status: number, call: string);
  status: number;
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
export function turnOnMulti(light: LightArgument, colors: number[]): void;
export function turnOff(light: LightArgument): void;
/** Loads the library from this file; without it, the first call loads `liblight_ffi.z.so`. */
export function load(path: string): void;
