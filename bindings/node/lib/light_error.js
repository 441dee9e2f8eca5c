'use strict';
// A failing call's status, as the library returned it, and its name.

// The light service's statuses (light_service.h).
const CODES = new Map([
  [1, 'NO_SUCH_LIGHT'],
  [2, 'BAD_EFFECT'],
  [3, 'BAD_COLOR'],
  [4, 'UNSUPPORTED'],
  [5, 'PERMISSION_DENIED'],
  [6, 'IO_ERROR'],
]);

class LightError extends Error {
  // status: the non-zero status; call: the library function that returned it.
  constructor(status, call) {
    const code = CODES.get(status) ?? 'UNKNOWN';
    super(`${call} failed: status ${status} (${code})`);
    this.name = 'LightError';
    this.status = status;
    this.code = code;
    this.call = call;
  }
}

// Throws a LightError for a non-zero status.
function check(status, call) {
  if (status !== 0) {
    throw new LightError(status, call);
  }
}

module.exports = { LightError, check };
