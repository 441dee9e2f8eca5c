'use strict';
// liblight_ffi.z.so as koffi sees it: the record, the callback and the four
// functions, declared once, and the library loaded at the first call unless
// load() chose a file before.
const koffi = require('koffi');

const RECORD_SIZE = 28;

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

// The light service's values, as light_service.h lays them out.
const LightColorValue = koffi.struct('LightColorValue', { rgb: 'uint32_t' });
const LightEffect = koffi.struct('LightEffect', {
  color: LightColorValue,
  mode: 'uint32_t',
  on_ms: 'uint32_t',
  off_ms: 'uint32_t',
});

koffi.proto(
  'int32_t AllocCMemCallback(void *context_a, void *context_b, ' +
    'const OrvLightInfoOfC *records, uint64_t records_size)',
);

const SIGNATURES = {
  get_light_info: 'int32_t get_light_info(AllocCMemCallback *alloc_c_mem, void *context_a, void *context_b)',
  turn_on_light: 'int32_t turn_on_light(uint32_t light_id, const LightEffect *effect)',
  turn_on_multi_lights:
    'int32_t turn_on_multi_lights(uint32_t light_id, const LightColorValue *colors, size_t color_count)',
  turn_off_light: 'int32_t turn_off_light(uint32_t light_id)',
};

let functions = null;

// Loads path (by default the system's loader searches for the library's
// SONAME) and declares the functions; later calls use this file.
function load(path = 'liblight_ffi.z.so') {
  if (typeof path !== 'string') {
    throw new TypeError('light-ffi: load() takes the path of liblight_ffi.z.so as a string');
  }
  const library = koffi.load(path);
  const declared = {};
  for (const [name, signature] of Object.entries(SIGNATURES)) {
    declared[name] = library.func(signature);
  }
  functions = declared;
}

function library() {
  if (functions === null) {
    load();
  }
  return functions;
}

// Calls visit with the records as objects, inside get_light_info's callback,
// and returns get_light_info's status. Whatever visit throws is kept and
// thrown once the call has returned, so that nothing unwinds through C: the
// callback then returns -1, which get_light_info returns.
function withRecords(visit) {
  let failure = null;
  const status = library().get_light_info(
    (contextA, contextB, records, recordsSize) => {
      try {
        const count = Number(recordsSize) / RECORD_SIZE;
        // An empty list is the address 4, which must not be read.
        visit(count === 0 ? [] : koffi.decode(records, OrvLightInfoOfC, count));
        return 0;
      } catch (error) {
        failure = { error };
        return -1;
      }
    },
    null,
    null,
  );
  if (failure !== null) {
    throw failure.error;
  }
  return status;
}

module.exports = { load, library, withRecords };
