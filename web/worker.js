// The playground's worker: the core (ctransCore, put before this script) translates each source
// it is sent and sends back every product as bytes. The text comes as a string and goes to the
// core as Windows-1251 bytes, as a source file holds it; where the module's memory has no room
// for them, the core is told so and says it.
'use strict';
const decoder = new TextDecoder('windows-1251');
const toByte = new Map();
for (let b = 255; b >= 0; --b) toByte.set(decoder.decode(new Uint8Array([b])), b);

function windows1251(text) {
  const out = new Uint8Array(text.length);
  let n = 0;
  for (const ch of text) out[n++] = toByte.has(ch) ? toByte.get(ch) : 0x3f;  // '?'
  return out.subarray(0, n);
}

const ready = ctransCore();

self.onmessage = async (event) => {
  const core = await ready;
  const { id, name, text, input, against } = event.data;
  const started = performance.now();
  const scan = windows1251(input || '');
  const inputAt = core._malloc(scan.length + 1);
  core.HEAPU8.set(scan, inputAt);
  core._ctrans_input(inputAt, scan.length, input === undefined || input === null ? 0 : 1);
  core._free(inputAt);
  // The older text the page compares with (none: no comparison).
  const old = windows1251(against ? against.text : '');
  const oldAt = core._malloc(old.length + 1);
  core.HEAPU8.set(old, oldAt);
  core.ccall('ctrans_against', null, ['string', 'number', 'number', 'number'],
    [against ? against.name : '', oldAt, old.length, against ? 1 : 0]);
  core._free(oldAt);
  const bytes = windows1251(text);
  const at = core._malloc(bytes.length + 1);
  if (at) core.HEAPU8.set(bytes, at);
  const count = core.ccall('ctrans_run', 'number', ['string', 'number', 'number'], [name, at, bytes.length]);
  if (at) core._free(at);
  const products = {};
  const transfer = [];
  for (let i = 0; i < Math.max(count, 1); ++i) {
    const data = core._ctrans_data(i);
    const copy = core.HEAPU8.slice(data, data + core._ctrans_size(i));
    products[core.UTF8ToString(core._ctrans_name(i))] = copy;
    transfer.push(copy.buffer);
  }
  self.postMessage({ id, status: core._ctrans_status(), products, ms: performance.now() - started }, transfer);
};
