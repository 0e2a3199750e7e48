// node compare.js CORE.js LIST: runs the WebAssembly core on every source of LIST (lines
// "SOURCE<TAB>DIR", DIR holding what the native ctrans wrote for it: the six files, messages,
// trace, listing, page, prog.s) and compares every product byte for byte. Prints the counts;
// exits 1 at any difference.
'use strict';
const fs = require('fs');
const path = require('path');
const [coreFile, listFile] = process.argv.slice(2);
const PRODUCTS = ['tab.txt', 'mp.txt', 'tr.txt', 'asm.asm', 'all.txt', 'tablex.txt', 'messages',
  'trace', 'listing', 'page', 'prog.s'];

function wasmProducts(core, name, bytes) {
  const at = core._malloc(bytes.length + 1);
  core.HEAPU8.set(bytes, at);
  const n = core.ccall('ctrans_run', 'number', ['string', 'number', 'number'], [name, at, bytes.length]);
  core._free(at);
  const out = new Map();
  for (let i = 0; i < Math.max(n, 1); ++i) {
    const data = core._ctrans_data(i);
    out.set(core.UTF8ToString(core._ctrans_name(i)), Buffer.from(core.HEAPU8.subarray(data, data + core._ctrans_size(i))));
  }
  return out;
}

// What the native run left in DIR; its standard error less the command's own closing lines
// ("ctrans: no listing written ...", a refused program), which are not messages of the run.
function nativeProducts(dir) {
  const out = new Map();
  for (const p of PRODUCTS) {
    const file = path.join(dir, p);
    if (fs.existsSync(file)) out.set(p, fs.readFileSync(file));
  }
  const lines = out.get('messages').toString('latin1').split('\n');
  while (lines.length > 1 && lines[lines.length - 2].startsWith('ctrans: ')) lines.splice(lines.length - 2, 1);
  out.set('messages', Buffer.from(lines.join('\n'), 'latin1'));
  return out;
}

require(path.resolve(coreFile))().then((core) => {
  core._ctrans_trace(1);  // the text trace too, which the page never asks for
  const list = fs.readFileSync(listFile, 'utf8').split('\n').filter(Boolean).map((l) => l.split('\t'));
  const same = Object.fromEntries(PRODUCTS.map((p) => [p, 0]));
  const differ = [];
  for (const [source, dir] of list) {
    const mine = wasmProducts(core, path.basename(source), fs.readFileSync(source));
    const theirs = nativeProducts(dir);
    for (const p of PRODUCTS) {
      const a = mine.get(p), b = theirs.get(p);
      if (!a && !b) continue;
      if (a && b && a.equals(b)) ++same[p];
      else differ.push(source + ': ' + p + (!a ? ' only native' : !b ? ' only WebAssembly' : ' differs'));
    }
  }
  console.log('sources: ' + list.length);
  console.log('equal byte for byte: ' + PRODUCTS.map((p) => p + ' ' + same[p]).join(', '));
  if (differ.length) {
    console.log(differ.length + ' differences:\n' + differ.slice(0, 40).join('\n'));
    process.exit(1);
  }
  console.log('no differences');
}).catch((e) => {
  console.log('compare.js: ' + e.message);
  process.exit(2);
});
