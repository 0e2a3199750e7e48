// The page's sentences, in one place and by key: each a text with {name} parameters that the
// page fills in (with words, numbers or marked-up nodes). Each language's table is a file of
// report/lang/ (lang.js); the English one is what a key missing elsewhere falls back to.
import { el, fmt } from './dom.js';
import { CATALOGS, LANG } from './lang.js';

export const EN = CATALOGS.en || {};

let table = CATALOGS[LANG] || EN;
// The catalog the page speaks from (another language's, when there is one).
export function useCatalog(t) { table = t; }

// The sentence of `key` as a list of strings and nodes, its {name}s filled from `params` (a
// string, a number, a node or a list of those).
export function say(key, params) {
  const text = table[key] !== undefined ? table[key] : EN[key];
  if (text === undefined) return ['[' + key + ']'];
  const out = [];
  const re = /\{(\w+)\}/g;
  let at = 0, m;
  while ((m = re.exec(text))) {
    if (m.index > at) out.push(text.slice(at, m.index));
    const v = params ? params[m[1]] : undefined;
    if (v === undefined || v === null) out.push(m[0]);
    else if (Array.isArray(v)) out.push(...v.map((x) => (x instanceof Node ? x.cloneNode(true) : x)));
    else out.push(v instanceof Node ? v.cloneNode(true) : String(v));
    at = re.lastIndex;
  }
  if (at < text.length) out.push(text.slice(at));
  return out;
}
// The same as plain text.
export function sayText(key, params) {
  return say(key, params).map((x) => (x instanceof Node ? x.textContent : x)).join('');
}
// The form of `key` for the number n, as the language counts ("KEY.one", "KEY.few", ...: the
// plural categories of Intl.PluralRules; "KEY.other" where the catalog has no such form), with
// {n} the number as the page writes it.
const plurals = new Intl.PluralRules(LANG);
export function pluralKey(key, n) {
  const form = key + '.' + plurals.select(Number(n));
  return table[form] !== undefined || EN[form] !== undefined ? form : key + '.other';
}
export function sayCount(key, n, params) {
  return say(pluralKey(key, n), Object.assign({ n: fmt(n) }, params));
}
export function sayCountText(key, n, params) {
  return sayText(pluralKey(key, n), Object.assign({ n: fmt(n) }, params));
}
// Code as the page shows it.
export const code = (text) => el('code', { text: String(text) });
// "a, b or c" of a list of word lists.
export function orList(items) {
  if (items.length <= 1) return items.length ? items[0] : [];
  const list = [];
  items.slice(0, -1).forEach((x, k) => { if (k) list.push(', '); list.push(...[].concat(x)); });
  return say('or', { list: list, last: items[items.length - 1] });
}
