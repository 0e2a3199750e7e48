// The page data's facts of pass 1 (D.facts, report/DATA.md) read as objects: a step's row, a
// search for the handle, a settlement of a conflict.
import { D } from './data.js';
import { T } from './trace.js';

const F = D.facts;
// Step i: the top it compared (0: none), the relation of each cell it pushed to the one below,
// and its settlement and search (-1: none).
export function stepRow(i) {
  const r = F.steps[i];
  if (!r) return null;
  const n = T[i] ? T[i][6].length : 0;
  return { left: r[0], rels: r.slice(1, 1 + n), settle: r.length > 1 + n ? r[1 + n] : -1,
    search: r.length > 2 + n ? r[2 + n] : -1 };
}
export function searchAt(k) {
  const s = F.searches[k], how = s[3].split('-');
  return { stop: s[0], start: s[1], end: s[2], stopped: how[0], adjusted: how.includes('block') ? 'block' : how.includes('firstarg') ? 'firstarg' : 'none',
    fits: !how.includes('norule'), passed: s[4], npassed: s[5] };
}
export function settlementAt(k) {
  const s = F.settlements[k];
  return { cell: s[0], value: s[1], how: s[2], triple: s.length > 3 ? s.slice(3, 6) : [0, 0, 0] };
}
