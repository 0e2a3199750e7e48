// The running score of predict mode, per section (tried, right first time), kept in the
// browser's localStorage per source text. Small and bounded: at most MAX_SOURCES texts, the one
// used longest ago dropped first. Other keys (the playground's saved text above all) are never
// touched: when the storage is full, scores are dropped, and at worst the score lives only as
// long as the page.
import { D } from './data.js';

export const SCORE_KEY = 'ctrans.predict.scores';
export const MAX_SOURCES = 40;

// A 53-bit hash of the source text (cyrb53), as hex: the key of its scores.
function hashText(text) {
  let h1 = 0xdeadbeef, h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(16);
}
export const sourceKey = hashText(D.source.lines.join('\n'));

let memory = null;  // the scores when the storage cannot be read or written
function storage() {
  try { return window.localStorage || null; } catch (e) { return null; }
}
// { v: 1, sources: { hash: { at: last used (ms), s: { section: [tried, right] } } } }
function readAll() {
  if (memory) return memory;
  const st = storage();
  try {
    const all = st ? JSON.parse(st.getItem(SCORE_KEY) || 'null') : null;
    if (all && all.v === 1 && all.sources && typeof all.sources === 'object') return all;
  } catch (e) { /* a damaged entry starts again */ }
  return { v: 1, sources: {} };
}
const byAge = (all) => Object.keys(all.sources).sort((a, b) => (all.sources[a].at || 0) - (all.sources[b].at || 0));
function writeAll(all) {
  for (const old of byAge(all).slice(0, Math.max(0, Object.keys(all.sources).length - MAX_SOURCES))) delete all.sources[old];
  const st = storage();
  if (!st) { memory = all; return; }
  // On a full storage the oldest scores go first, then all of ours; nothing else is removed.
  for (;;) {
    try { st.setItem(SCORE_KEY, JSON.stringify(all)); memory = null; return; } catch (e) {
      const old = byAge(all).filter((k) => k !== sourceKey);
      if (!old.length) break;
      for (const k of old.slice(0, Math.ceil(old.length / 2))) delete all.sources[k];
    }
  }
  try { st.removeItem(SCORE_KEY); } catch (e) { /* nothing more to free of ours */ }
  memory = all;
}

// This source's score in `section`: { tried, right }.
export function scoreOf(section) {
  const mine = readAll().sources[sourceKey];
  const s = mine && mine.s && Array.isArray(mine.s[section]) ? mine.s[section] : [0, 0];
  return { tried: s[0] | 0, right: s[1] | 0 };
}
// One more prediction tried in `section`, right at the first try or not.
export function addScore(section, rightFirst) {
  const all = readAll();
  const mine = all.sources[sourceKey] || (all.sources[sourceKey] = { at: 0, s: {} });
  const s = Array.isArray(mine.s[section]) ? mine.s[section] : [0, 0];
  mine.s[section] = [(s[0] | 0) + 1, (s[1] | 0) + (rightFirst ? 1 : 0)];
  mine.at = Date.now();
  writeAll(all);
  return scoreOf(section);
}
