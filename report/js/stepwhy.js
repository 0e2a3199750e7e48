// Why the stepper's step did what it did: the cell it read among its neighbours, and the input
// still ahead.
import { el, fmt, plural } from './dom.js';
import { D, sym, isNonterminal, GLYPH, relName, ruleByNumber, symIndex } from './data.js';
import { SM, inputMarks, markText, badAt } from './scan.js';
import { T, inputAt } from './trace.js';
import { why, cellClass } from './relations.js';
import { state } from './state.js';
import { settleNote } from './stepsearch.js';
import { say, sayText, code } from './catalog.js';
import { reduceNote } from './forest.js';

// One stack cell: the symbol, and under it the lexeme's own text when it was read from one
// that the symbol does not already name (an identifier, a number).
export function stackCell(code, origin, fresh) {
  const c = el('span', { class: 'cell' + (isNonterminal(code) ? ' nt' : ' t') + (fresh ? ' new' : ''),
    'data-code': String(code) }, el('span', { class: 'cell-sym', text: sym(code) }));
  const own = origin >= 0 ? markText(origin) : '';
  if (own && own !== sym(code)) c.append(el('span', { class: 'cell-lex', text: own }));
  return c;
}
// The cell a step read, among its neighbours in the matrix (a click opens the full one there).
const MINI = 3;  // rows and columns shown on each side of it
function miniMatrix(rowCode, colCode) {
  const r = symIndex.get(rowCode), c = symIndex.get(colCode), n = D.symbols.length;
  if (r === undefined || c === undefined) return null;
  const span = (k) => { const a = Math.max(0, Math.min(n - 2 * MINI - 1, k - MINI)); return [a, Math.min(n, a + 2 * MINI + 1)]; };
  const [r0, r1] = span(r), [c0, c1] = span(c);
  const t = el('table', { id: 'step-mini', class: 'mini-matrix', title: sayText('mini.title') });
  const head = el('tr', {}, el('th'));
  for (let j = c0; j < c1; j++) head.append(el('th', { class: j === c ? 'axis-hl' : '', text: D.symbols[j].name }));
  t.append(head);
  for (let i = r0; i < r1; i++) {
    const tr = el('tr', {}, el('th', { class: i === r ? 'axis-hl' : '', text: D.symbols[i].name }));
    for (let j = c0; j < c1; j++) {
      const v = D.matrix[i][j];
      tr.append(el('td', { class: cellClass(v, why.get(i + ',' + j)) + (i === r && j === c ? ' here' : ''), 'data-row': String(i),
        'data-col': String(j), text: GLYPH[v] || '', onclick: () => state.showCell(D.symbols[i].code, D.symbols[j].code) }));
    }
    t.append(tr);
  }
  return t;
}
const INPUT_AHEAD = 6;  // the stepper shows this many lexemes of the rest of the input
export function stepWhy(i, before, after) {
  const a = T[i], out = [];
  const top = D.facts.steps[i] && D.facts.steps[i][0] ? D.facts.steps[i][0] : null;  // what it compared
  if (a[2] !== null && top !== null && a[1] !== null) {
    const v = a[2];
    out.push(el('p', { id: 'step-pair', 'data-value': String(v) }, el('span', { class: 'fact-name', text: sayText('step.comparedhead') }),
      el('code', { class: 'pair', text: sym(top) + ' ' + (GLYPH[v] || '(none)') + ' ' + sym(a[1]) }),
      sayText('step.compared', { relation: relName(v) }),
      el('a', { href: '#relations', id: 'step-cell', class: 'cell-link', text: sayText('step.cell', { row: sym(top), col: sym(a[1]) }),
        onclick: (ev) => { ev.preventDefault(); state.showCell(top, a[1]); } })), settleNote(i, before), miniMatrix(top, a[1]));
  } else if (a[2] === null && (a[3] === 'shift' || a[3] === 'reduce' || a[3] === 'restore')) {
    out.push(el('p', { class: 'fixed-note' }, el('strong', { text: sayText('step.fixedhead') }),
      ...say('step.fixed', { close: code('}'), int: code('int'), void: code('void') })));
  }
  out.push(reduceNote(i, before));
  // The rest of the input: this step's input symbol and the lexemes after it.
  const k = a[3] === 'end' ? inputMarks.length : inputAt[i];
  const rest = inputMarks.slice(k, k + INPUT_AHEAD);
  const ahead = el('p', { id: 'step-ahead' }, el('span', { class: 'fact-name', text: sayText('step.ahead') }));
  for (const mi of rest) {
    // A bad character stands for the lexeme before it, which pass 1 takes again there.
    const b = badAt.get(mi);
    ahead.append(el('code', { class: 'lx' + (b ? ' bad' : ''), 'data-mark': String(mi), text: markText(mi) || sym(SM[mi][0]) }));
    if (b) ahead.append(el('span', { class: 'lx-as', text: ' (' + sym(b.code) + ')' }));
    ahead.append(' ');
  }
  ahead.append(k + INPUT_AHEAD < inputMarks.length ? sayText('step.more', { count: fmt(inputMarks.length - k - INPUT_AHEAD) })
    : sayText(rest.length ? 'step.thenend' : 'step.end'));
  out.push(ahead);
  return out;
}
