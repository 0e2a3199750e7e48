// The why of a pass-1 step as C++ found it (D.facts): the relation of every stack cell to the
// one below it, drawn between them; how a conflict was settled; and, at a reduce or an error of
// the search, the search for the handle drawn on the stack before the step, the handle bracketed.
import { el, fmt } from './dom.js';
import { D, sym, GLYPH, relName, isNonterminal } from './data.js';
import { T } from './trace.js';
import { markText } from './scan.js';
import { say, sayText, code } from './catalog.js';
import { stepRow, searchAt, settlementAt } from './facts.js';

// rels after n actions, by replaying each action's changes from the nearest checkpoint.
const CHECKPOINT = 512;
const checkpoints = [[0, []]];
function applyRels(r, i) {
  r.length = Math.min(r.length, T[i][5]);
  for (let k = 0; k < T[i][6].length; k++) r.push(D.facts.steps[i][1 + k]);
}
(function () {
  const r = [];
  let since = 0;
  for (let i = 0; i < T.length && i < D.facts.steps.length; i++) {
    applyRels(r, i);
    if (++since >= Math.max(CHECKPOINT, r.length)) { checkpoints.push([i + 1, r.slice()]); since = 0; }
  }
})();
export function relsAfter(n) {
  let lo = 0, hi = checkpoints.length - 1;
  while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (checkpoints[mid][0] <= n) lo = mid; else hi = mid - 1; }
  const [from, kept] = checkpoints[lo];
  const r = kept.slice();
  for (let i = from; i < n && i < D.facts.steps.length; i++) applyRels(r, i);
  return r;
}
// The glyph between two stack cells: the relation of the lower one to the upper one.
export function relGlyph(v) {
  return el('span', { class: 'rel', 'data-value': String(v), title: v ? relName(v) : sayText('relation.none.title'),
    text: v ? (GLYPH[v] || String(v)) : '\u00B7' });
}
export const stepSearch = (i) => { const r = stepRow(i); return r && r.search >= 0 ? searchAt(r.search) : null; };
export const stepSettle = (i) => { const r = stepRow(i); return r && r.settle >= 0 ? settlementAt(r.settle) : null; };
// The cells an error step is about (its pair, its handle, its top), by index.
export function errorCells(i, stackLength) {
  const s = stepSearch(i), a = T[i];
  if (!/^Error/.test(a[3])) return [];
  if (!s) return stackLength ? [stackLength - 1] : [];
  if (s.stopped === 'none' || s.stopped === 'inside') return [s.stop - 1, s.stop];
  if (s.stopped === 'bottom') return [0];
  const out = [];
  for (let j = s.start; j <= s.end; j++) out.push(j);
  return out;
}

const triple = (t) => el('code', { text: t.map(sym).join(' ') });
// How the compared pair's conflict was settled.
export function settleNote(i, before) {
  const s = stepSettle(i);
  if (!s) return null;
  const top = before.length - 1, below = top >= 1 ? before[top - 1] : null;
  const eq = code('='), params = { triple: triple(s.triple), eq: eq, below: below !== null ? code(sym(below)) : '',
    eqeq: code('=='), le: code('<='), ge: code('>=') };
  const key = s.how === 'nortr' && !s.triple[0] ? 'settle.nortr.bottom' : 'settle.' + s.how;
  return el('p', { id: 'step-settle', class: 'settle-note', 'data-how': s.how }, ...say(key, params));
}

const CELLS_SHOWN = 40;  // cells of the stack drawn below the top, at most
function cellOf(code, text, cls) {
  const c = el('span', { class: 'cell ' + (isNonterminal(code) ? 'nt' : 't') + (cls ? ' ' + cls : ''), 'data-code': String(code) },
    el('span', { class: 'cell-sym', text: sym(code) }));
  if (text && text !== sym(code)) c.append(el('span', { class: 'cell-lex', text: text }));
  return c;
}
// The search of step i on the stack before it: where it started and stopped, the conflicts it
// passed, the handle bracketed.
export function searchNote(i, before, beforeRels, origins) {
  const s = stepSearch(i);
  if (!s) return null;
  s.from = before.length - 1;  // the search starts at the top
  const word = (j) => code(sym(before[j]));
  const box = el('div', { id: 'step-search', class: 'step-search', 'data-from': String(s.from), 'data-stop': String(s.stop),
    'data-start': String(s.start), 'data-end': String(s.end), 'data-stopped': s.stopped, 'data-fits': String(s.fits) });
  box.append(el('p', { class: 'fact-name', text: say('search.head').join('') }));
  const params = { top: word(s.from), stop: word(s.stop), below: s.stop >= 1 ? word(s.stop - 1) : '', above: s.stop + 1 < before.length ? word(s.stop + 1) : '',
    relation: s.stop >= 1 ? relName(beforeRels[s.stop]) + ' (' + (GLYPH[beforeRels[s.stop]] || '') + ')' : '' };
  const key = s.stopped === 'less' && s.stop === 0 ? 'search.lessbottom' : 'search.' + s.stopped;
  box.append(el('p', { class: 'search-text' }, ...say(key, params)));
  // The stack from a little below the stop to the top, each cell with its relation to the one below.
  const found = s.stopped === 'less' || s.stopped === 'ltr' || s.stopped === 'kept';
  const from = Math.max(0, Math.min(s.stop, found ? s.start : s.stop) - 1, s.from - CELLS_SHOWN);
  const strip = el('div', { class: 'stack search-strip', 'aria-label': say('stack.before').join('') });
  if (from > 0) strip.append(el('span', { class: 'below', text: fmt(from) + ' \u2026' }));
  const passed = new Map();
  for (let k = 0; k < s.npassed; k++) { const p = settlementAt(s.passed + k); passed.set(p.cell, p); }
  let bracket = null;
  for (let j = from; j <= s.from; j++) {
    if (j > from || j > 0) {
      const g = relGlyph(beforeRels[j] || 0);
      if (passed.has(j)) { g.classList.add('settled'); g.dataset.how = passed.get(j).how; }
      if (j === s.stop && s.stop > 0) g.classList.add('stop-rel');
      (bracket && j > s.start && j <= s.end ? bracket : strip).append(g);
    }
    const cls = [j === s.from ? 'search-start' : '', j === s.stop ? 'search-stop' : ''].join(' ').trim();
    const cell = cellOf(before[j], origins[j] >= 0 ? markText(origins[j]) : '', cls);
    if (found && j === s.start) {
      bracket = el('span', { id: 'step-bracket', class: 'handle-bracket' + (s.fits ? '' : ' norule') });
      strip.append(bracket);
    }
    (bracket && j >= s.start && j <= s.end ? bracket : strip).append(cell);
  }
  box.append(el('div', { class: 'strip-label', text: say('stack.before').join('') }), strip);
  for (let k = 0; k < s.npassed; k++) {
    const p = settlementAt(s.passed + k);
    if (p.how === 'ltr') continue;  // the stop, said above
    box.append(el('p', { class: 'passed', 'data-how': p.how }, ...say('search.passed', { cell: word(p.cell),
      how: say('passed.' + p.how, { triple: triple(p.triple), ident: code('IDENT'), open: code('('), close: code(')'), int: code('int') }) })));
  }
  if (s.adjusted !== 'none') {
    box.append(el('p', { class: 'adjusted', 'data-adjusted': s.adjusted }, ...say('adjusted.' + s.adjusted,
      { close: code('}'), ident: code('IDENT'), open: code('(') })));
  }
  if (found) {
    const cells = el('code', { text: before.slice(s.start, s.end + 1).map(sym).join(' ') });
    box.append(el('p', { class: 'handle-text' }, ...say(s.fits ? 'handle.fits' : 'handle.norule', { cells: cells })));
  }
  return box;
}
