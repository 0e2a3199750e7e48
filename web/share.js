// What the playground shares with the stage page: the catalogs and the language (report/js/lang.js,
// chosen as the page chooses it), the one fragment grammar (report/js/fragment.js), and a state
// carried whole in a link. The build bundles this module into one script before playground.js,
// which finds it all as window.ctransShare.
//
// A link's fragment: src=STATE (the text, its name and the scan input as JSON, compressed with
// deflate-raw and written in base64url) and the page's own parameters beside it: section, step,
// predict, lang, and for a course page that embeds the playground sections=ID,ID and readonly.
import { parseFragment, formatFragment, pageParams } from '../report/js/fragment.js';
import { LANG } from '../report/js/lang.js';
import { sayText, sayCountText } from '../report/js/catalog.js';
import { fillStatic } from '../report/js/statictext.js';

// The parameters the stage page reads, passed on to it.
const PAGE_PARAMS = ['lang', 'predict', 'sections'];

async function through(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}
function base64url(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}
function unbase64url(text) {
  const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

// STATE of { text, name, input }.
async function pack(state) {
  const json = JSON.stringify({ v: 1, text: state.text, name: state.name, input: state.input || '' });
  return base64url(await through(new TextEncoder().encode(json), new CompressionStream('deflate-raw')));
}
// The { text, name, input } of STATE, or null when it is not one (cut, or made by something else).
async function unpack(packed) {
  try {
    const json = new TextDecoder('utf-8', { fatal: true }).decode(await through(unbase64url(packed), new DecompressionStream('deflate-raw')));
    const s = JSON.parse(json);
    if (!s || s.v !== 1 || typeof s.text !== 'string' || typeof s.name !== 'string' || typeof s.input !== 'string') return null;
    return { text: s.text, name: s.name, input: s.input };
  } catch (e) {
    return null;
  }
}

const params = pageParams();

window.ctransShare = {
  lang: LANG,
  params,
  sayText,
  sayCountText,
  fill: fillStatic,
  // The state of the link this page was opened with: a promise of it (null when it cannot be
  // read), or null when the address carries none.
  linked: () => (params.has('src') ? unpack(params.get('src')) : null),
  // The address of `state` ({ text, name, input, section, step, predict }) with the embedding
  // parameters this page was opened with.
  async link(state) {
    const out = new Map([['src', await pack(state)]]);
    if (state.section) out.set('section', state.section);
    if (state.section && state.step) out.set('step', String(state.step));
    if (state.predict) out.set('predict', true);
    for (const k of ['lang', 'sections', 'readonly']) if (params.has(k)) out.set(k, params.get(k));
    return location.href.replace(/#.*$/, '') + formatFragment(out);
  },
  // The fragment a stage page is drawn with: the page's own parameters of this address, and
  // where it opens (`where`: { section, step }, for the first page only).
  frameFragment(where) {
    const out = new Map();
    for (const k of PAGE_PARAMS) if (params.has(k)) out.set(k, params.get(k));
    if (!out.has('lang')) out.set('lang', LANG);
    if (where && where.section) out.set('section', where.section);
    if (where && where.step) out.set('step', String(where.step));
    return formatFragment(out).slice(1);
  },
  parseFragment,
};
