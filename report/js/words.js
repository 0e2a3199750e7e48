// A sentence C++ gave as a tree of words (views/errorwords.h): text, code, a catalog's sentence
// with its parameters, "a, b or c", or words one after another; drawn in the page's language.
import { say, code, orList } from './catalog.js';

export function words(w) {
  if (w === null || w === undefined) return [];
  if (typeof w !== 'object') return [String(w)];
  if (Array.isArray(w)) return w.flatMap(words);
  if ('code' in w) return [code(w.code)];
  if ('or' in w) return orList(w.or.map(words));
  const params = {};
  for (const [name, v] of Object.entries(w.params || {})) params[name] = words(v);
  return say(w.key, params);
}
