'use strict';
// The Node binding's cost per call beside a raw koffi call of the same entry
// point, on the simulated device, paired in one run: each round times a batch
// of binding calls and a batch of raw calls, in turn first, and the table
// gives the median time per call of each side over the rounds and their
// ratio. The raw get_light_info passes a callback registered once that copies
// the records' bytes: with koffi.decode, or with the C library's memcpy into
// a pooled Buffer, as the binding's callback does before list() makes the
// lights of them. The raw switching calls take their arguments as the header
// declares them. A benchmark, not a test: it prints figures and checks none.
//
// usage: node binding_cost.js LIBRARY [ROUNDS [BATCH]]
// with the koffi of bindings/node/node_modules (npm ci there).
const path = require('node:path');

const binding = path.join(__dirname, '../../bindings/node');
const koffi = require(require.resolve('koffi', { paths: [binding] }));
const lights = require(binding);

const [library, rounds = '41', batch = '20000'] = process.argv.slice(2);
if (!library) {
  console.error('usage: node binding_cost.js LIBRARY [ROUNDS [BATCH]]');
  process.exit(2);
}
process.env.LIGHT_SERVICE_SIMULATED = '1';
delete process.env.LIGHT_SERVICE_LEDS;
process.env.NIVLO_OUTPUT = 'none';
lights.load(library);

// The raw side: the four functions as a koffi user declares them.
const raw = koffi.load(library);
const Color = koffi.struct({ rgb: 'uint32_t' });
const Effect = koffi.struct({ color: Color, mode: 'uint32_t', on_ms: 'uint32_t', off_ms: 'uint32_t' });
const Callback = koffi.proto(
  'int32_t RawAllocCMemCallback(void *context_a, void *context_b, const uint8_t *records, uint64_t records_size)',
);
const getLightInfo = raw.func('get_light_info', 'int32_t', [koffi.pointer(Callback), 'void *', 'void *']);
const turnOnLight = raw.func('turn_on_light', 'int32_t', ['uint32_t', koffi.pointer(Effect)]);
const turnOnMultiLights = raw.func('turn_on_multi_lights', 'int32_t', ['uint32_t', koffi.pointer(Color), 'size_t']);
const turnOffLight = raw.func('turn_off_light', 'int32_t', ['uint32_t']);
const fourRecords = koffi.array('uint8_t', 4 * 28, 'Typed');
let copied = null;
const decodeRecords = koffi.register((contextA, contextB, records, recordsSize) => {
  copied = Number(recordsSize) === 4 * 28 ? koffi.decode(records, fourRecords) : null;
  return 0;
}, koffi.pointer(Callback));
const memcpy = koffi.load('libc.so.6').func('void memcpy(void *destination, const void *source, size_t size)');
const memcpyRecords = koffi.register((contextA, contextB, records, recordsSize) => {
  copied = Buffer.allocUnsafe(Number(recordsSize));
  memcpy(copied, records, copied.length);
  return 0;
}, koffi.pointer(Callback));

const steady = { color: { rgb: 0xff8800 }, mode: 0, on_ms: 0, off_ms: 0 };
const zones = [{ rgb: 1 }, { rgb: 2 }, { rgb: 3 }, { rgb: 4 }];
// [entry point, how the raw callback copies the records, binding call, raw call]
const pairs = [
  ['get_light_info', 'koffi.decode', () => lights.list(), () => getLightInfo(decodeRecords, null, null)],
  ['get_light_info', 'memcpy', () => lights.list(), () => getLightInfo(memcpyRecords, null, null)],
  ['turn_on_light', '', () => lights.turnOn(2, { color: 0xff8800 }), () => turnOnLight(2, steady)],
  ['turn_on_multi_lights', '', () => lights.turnOnMulti(3, [1, 2, 3, 4]), () => turnOnMultiLights(3, zones, 4)],
  ['turn_off_light', '', () => lights.turnOff(4), () => turnOffLight(4)],
];

function perCall(call, calls) {
  const started = process.hrtime.bigint();
  for (let done = 0; done < calls; done += 1) call();
  return Number(process.hrtime.bigint() - started) / calls;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

console.log(`node ${process.version}, koffi ${koffi.version}, ${process.arch}; ${rounds} rounds of ${batch} calls`);
console.log('| Entry point | Raw callback copies with | Binding ns | Raw koffi ns | Ratio |');
console.log('|---|---|--:|--:|--:|');
for (const [name, copying, binding, rawCall] of pairs) {
  perCall(binding, Number(batch));
  perCall(rawCall, Number(batch));
  const times = { binding: [], raw: [] };
  for (let round = 0; round < Number(rounds); round += 1) {
    const order = round % 2 === 0 ? ['binding', 'raw'] : ['raw', 'binding'];
    for (const side of order) {
      times[side].push(perCall(side === 'binding' ? binding : rawCall, Number(batch)));
    }
  }
  const [ours, theirs] = [median(times.binding), median(times.raw)];
  const cells = [`\`${name}\``, copying || '–', ours.toFixed(0), theirs.toFixed(0), (ours / theirs).toFixed(2)];
  console.log(`| ${cells.join(' | ')} |`);
}
if (copied === null) throw new Error('the raw get_light_info copied no records');
