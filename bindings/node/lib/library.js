'use strict';
// liblight_ffi.z.so as koffi sees it: the record, the callback and the four
// functions, declared once, and the library loaded at the first call unless
// load() chose a file before.
const koffi = require('koffi');

const { RECORD_SIZE } = require('./lights');

const OrvLightInfoOfC = koffi.struct('OrvLightInfoOfC', {
  name: koffi.array('uint8_t', 16, 'Typed'),
  first_value: 'uint32_t',
  second_value: 'uint32_t',
  third_value: 'uint32_t',
});
// The record is the library's ABI: a declaration that lays it out otherwise
// would read every light wrong, so it stops the module from loading.
if (koffi.sizeof(OrvLightInfoOfC) !== RECORD_SIZE) {
  throw new Error(`light-ffi: OrvLightInfoOfC is ${koffi.sizeof(OrvLightInfoOfC)} bytes, not ${RECORD_SIZE}`);
}

// The light service's values, as light_service.h lays them out. A
// LightColorValue is one uint32_t, so that turn_on_multi_lights takes its
// colours as a Uint32Array.
const LightColorValue = koffi.struct('LightColorValue', { rgb: 'uint32_t' });
const LightEffect = koffi.struct('LightEffect', {
  color: LightColorValue,
  mode: 'uint32_t',
  on_ms: 'uint32_t',
  off_ms: 'uint32_t',
});

// context_a is declared as the integer it carries here: the token of the
// call, which the library hands back unchanged. A void * and a uintptr_t
// pass alike on every ABI the package runs on.
const AllocCMemCallback = koffi.proto(
  'int32_t AllocCMemCallback(uintptr_t call, void *context_b, const uint8_t *records, uint64_t records_size)',
);

const SIGNATURES = {
  get_light_info: 'int32_t get_light_info(AllocCMemCallback *alloc_c_mem, uintptr_t call, void *context_b)',
  turn_on_light: 'int32_t turn_on_light(uint32_t light_id, const LightEffect *effect)',
  turn_on_multi_lights:
    'int32_t turn_on_multi_lights(uint32_t light_id, const uint32_t *colors, size_t color_count)',
  turn_off_light: 'int32_t turn_off_light(uint32_t light_id)',
};

const DEFAULT_LIBRARY = 'liblight_ffi.z.so';

// The calls of get_light_info in flight, by their token: what each does with
// the records, and what that threw.
const listings = new Map();
let lastToken = 0;

// The records' bytes as a copy, made by the C library's memcpy into a Buffer
// from Node's pool: koffi.decode would give each copy an ArrayBuffer of its
// own, which costs more than the whole call.
const memcpy = koffi.load('libc.so.6').func('void memcpy(void *destination, const void *source, size_t size)');
function copyRecords(records, size) {
  const bytes = Buffer.allocUnsafe(size);
  memcpy(bytes, records, size);
  return bytes;
}

// What the library calls back with the records of a listing.
function onRecords(token, contextB, records, recordsSize) {
  const listing = listings.get(token);
  try {
    const count = Number(recordsSize) / RECORD_SIZE;
    // An empty list is the address 4, which must not be read.
    listing.visit(count === 0 ? Buffer.alloc(0) : copyRecords(records, count * RECORD_SIZE), count);
    return 0;
  } catch (error) {
    listing.failure = { error };
    return -1;
  }
}

// The one callback every listing passes, registered once: koffi then makes
// no trampoline per call. An asynchronous call's callback is run on this
// thread, which koffi's worker waits for.
const callback = koffi.register(onRecords, koffi.pointer(AllocCMemCallback));

let functions = null;

// A file that cannot be loaded as the library: what was tried and how to
// give another, with Node's code for a failed dlopen.
function loadError(path, reason) {
  const tried = path === DEFAULT_LIBRARY ? `${path} where the system's loader looks` : path;
  const error = new Error(
    `light-ffi: cannot load ${tried}: ${reason}. ` +
      'Install the light-ffi Debian package, or give the file with load(path) before the first call',
  );
  error.code = 'ERR_DLOPEN_FAILED';
  error.path = path;
  return error;
}

// Loads path (by default the system's loader searches for the library's
// SONAME) and declares the functions; later calls use this file.
function load(path = DEFAULT_LIBRARY) {
  if (typeof path !== 'string') {
    throw new TypeError('light-ffi: load() takes the path of liblight_ffi.z.so as a string');
  }
  let library;
  try {
    library = koffi.load(path);
  } catch (error) {
    throw Object.assign(loadError(path, error.message), { cause: error });
  }
  const declared = {};
  for (const [name, signature] of Object.entries(SIGNATURES)) {
    try {
      declared[name] = library.func(signature);
    } catch (error) {
      throw Object.assign(loadError(path, `it has no function ${name}`), { cause: error });
    }
  }
  functions = declared;
}

function library() {
  if (functions === null) {
    load();
  }
  return functions;
}

// A listing's token and its entry, until finish() takes it away again and
// throws what visit threw, so that nothing unwinds through C: the callback
// then returns -1, which get_light_info returns.
function start(visit) {
  lastToken = lastToken === Number.MAX_SAFE_INTEGER ? 1 : lastToken + 1;
  const listing = { visit, failure: null };
  listings.set(lastToken, listing);
  return lastToken;
}

function finish(token, status) {
  const { failure } = listings.get(token);
  listings.delete(token);
  if (failure !== null) {
    throw failure.error;
  }
  return status;
}

// Calls visit(bytes, count) with a copy of the records, inside
// get_light_info's callback, and returns get_light_info's status.
function withRecords(visit) {
  const getLightInfo = library().get_light_info;
  const token = start(visit);
  let status;
  try {
    status = getLightInfo(callback, token, null);
  } catch (error) {
    listings.delete(token);
    throw error;
  }
  return finish(token, status);
}

// The same as a Promise, get_light_info called on one of koffi's threads.
function withRecordsAsync(visit) {
  const getLightInfo = library().get_light_info;
  const token = start(visit);
  return new Promise((resolve, reject) => {
    const settle = (error, status) => {
      if (error) {
        listings.delete(token);
        reject(error);
        return;
      }
      try {
        resolve(finish(token, status));
      } catch (thrown) {
        reject(thrown);
      }
    };
    try {
      getLightInfo.async(callback, token, null, settle);
    } catch (error) {
      settle(error);
    }
  });
}

// Calls a declared function on one of koffi's threads: a Promise of its
// result.
function callAsync(declared, ...args) {
  return new Promise((resolve, reject) => {
    declared.async(...args, (error, result) => (error ? reject(error) : resolve(result)));
  });
}

module.exports = { load, library, withRecords, withRecordsAsync, callAsync };
