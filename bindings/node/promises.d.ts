// Types of light-ffi/promises: the calls of light-ffi as Promises, which
// reject with a LightError where those throw one.
import type { Effect, Light, LightArgument } from './index';

export function list(): Promise<Light[]>;
export function turnOn(light: LightArgument, effect: Effect): Promise<void>;
export function turnOnMulti(light: LightArgument, colors: readonly number[]): Promise<void>;
export function turnOff(light: LightArgument): Promise<void>;
