// Section 5, the relations: the matrix, each cell with why it holds its value and the steps of
// this run that read it.
import { el, body, fmt, plural } from './dom.js';
import { D, W, RELATION, GLYPH, REL_CLASS, isConflict, relName, sym, ruleText, symIndex } from './data.js';
import { T } from './trace.js';
import { state } from './state.js';
import { say, sayText, sayCountText } from './catalog.js';
import { quizCells } from './tablequiz.js';

export const why = new Map(D.why.map(([r, c, reasons]) => [r + ',' + c, reasons]));
export function cellClass(v, reasons) {
  const base = REL_CLASS[v] || 'v-other';
  const settled = reasons && reasons.some((x) => x.kind === 'ltr' || x.kind === 'rtr');
  return base + (settled ? ' settled' : '');
}
export function reasonItem(x, rowCode, colCode) {
  const rule = (n) => el('a', { href: '#rule-' + n, class: 'rule-ref', text: sayText('rule.n', { rule: n }) });
  const ruleLine = (n) => el('span', { class: 'rule-text', text: ruleText(n) });
  const li = el('li', { 'data-kind': x.kind });
  if (x.rule !== undefined) li.dataset.rule = String(x.rule);
  const p = { row: sym(rowCode), col: sym(colCode), nt: sym(x.nt), rule: rule(x.rule), production: ruleLine(x.rule) };
  if (x.kind === 'ltr' || x.kind === 'rtr') {
    const t = x.triple;
    Object.assign(p, { triple: el('code', { text: t.map(sym).join(' ') }), a: sym(t[0]), b: sym(t[1]), c: sym(t[2]) });
  }
  if (['equal', 'less', 'greater', 'ltr', 'rtr'].includes(x.kind)) {
    li.append(el('b', { text: sayText('reason.' + x.kind + '.head') }), ...say('reason.' + x.kind, p));
  } else {
    li.append(JSON.stringify(x));
  }
  return li;
}
function showWhy(r, c) {
  const v = D.matrix[r][c], reasons = why.get(r + ',' + c) || [];
  const rowCode = D.symbols[r].code, colCode = D.symbols[c].code;
  const panel = document.getElementById('cell-why');
  if (quiz && quiz.covers(r, c, panel)) return;
  panel.dataset.row = String(r); panel.dataset.col = String(c); panel.dataset.value = String(v);
  const head = el('p', { class: 'why-head' }, el('span', { class: 'swatch ' + cellClass(v, reasons), text: GLYPH[v] || '' }), ' ',
    ...say(isConflict(v) ? 'cell.head.conflict' : 'cell.head', { row: el('b', { text: sym(rowCode) }), col: el('b', { text: sym(colCode) }),
      value: v, relation: relName(v) }));
  const order = ['equal', 'less', 'greater', 'ltr', 'rtr'];
  const sorted = reasons.slice().sort((a, b) => order.indexOf(a.kind) - order.indexOf(b.kind));
  const ul = el('ul', { class: 'reasons' }, ...sorted.map((x) => reasonItem(x, rowCode, colCode)));
  const none = v === 0 ? el('p', { class: 'hint', text: sayText('cell.none') }) : null;
  const rule = isConflict(v) ? el('p', { class: 'conflict-rule', text: CONFLICT_RULE[RELATION[v]] ? sayText(CONFLICT_RULE[RELATION[v]]) : '' }) : null;
  const steps = cellsRead().get(r + ',' + c) || [];
  const read = el('p', { class: 'cell-steps', 'data-steps': String(steps.length) }, steps.length
    ? sayText('cell.read', { steps: sayCountText('count.step', steps.length) }) : sayText('cell.unread'));
  for (const i of steps.slice(0, 8)) {
    read.append(el('a', { href: '#pass1', class: 'step-link', text: fmt(i + 1), onclick: (ev) => { ev.preventDefault(); state.stepper.open(i); } }), ' ');
  }
  if (steps.length > 8) read.append('\u2026');
  panel.replaceChildren(...[head, none, ul, rule, read].filter(Boolean));
}
let quiz = null;  // the matrix as an exercise
// How the recognizer reads a cell that holds more than one relation.
const CONFLICT_RULE = {
  'equal and less': 'conflict.el',
  'equal and greater': 'conflict.eg',
  'equal, less and greater': 'conflict.all',
};
// The matrix cells this run's pass-1 steps read (stack top, input), each with its steps.
let readCells = null;
function cellsRead() {
  if (readCells) return readCells;
  readCells = new Map();
  const F = D.facts.steps;  // the stack top each step compared with its input (0: none)
  for (let i = 0; i < T.length && i < F.length; i++) {
    const left = F[i][0], input = T[i][1];
    if (left && input !== null && symIndex.has(left) && symIndex.has(input)) {
      const key = symIndex.get(left) + ',' + symIndex.get(input);
      if (!readCells.has(key)) readCells.set(key, []);
      readCells.get(key).push(i);
    }
  }
  return readCells;
}
export function drawRelations() {
  const b = body('relations'), n = D.symbols.length;
  const legend = el('ul', { class: 'legend', id: 'legend' });
  const used = new Set(D.matrix.flat());
  for (const { value, name } of D.relations.values) {
    if (value !== W.none && !used.has(value)) continue;
    legend.append(el('li', { 'data-value': String(value) }, el('span', { class: 'swatch ' + cellClass(value), text: GLYPH[value] }),
      ' ' + sayText(isConflict(value) ? 'legend.conflict' : 'legend.relation', { relation: relName(value) })));
  }
  const settledValue = D.relations.values.find((x) => isConflict(x.value) && used.has(x.value));
  if (settledValue) {
    legend.append(el('li', {}, el('span', { class: 'swatch ' + cellClass(settledValue.value) + ' settled', text: GLYPH[settledValue.value] }),
      ' ' + sayText('legend.settled')));
  }
  legend.append(el('li', { class: 'kinds' }, el('span', { class: 'sym nt', text: 'IDENT' }), ' ' + sayText('legend.nonterminal') + ' \u00B7 ',
    el('span', { class: 'sym t', text: 'identifier' }), ' ' + sayText('legend.terminal')));
  const table = el('table', { class: 'matrix', id: 'matrix' });
  const headRow = el('tr', {}, el('th', { class: 'corner', text: sayText('matrix.corner') }));
  for (let c = 0; c < n; c++) {
    headRow.append(el('th', { class: 'col', 'data-col': String(c), scope: 'col' },
      el('span', { class: D.symbols[c].name.length <= 2 ? 'short' : '', text: D.symbols[c].name })));
  }
  table.append(el('thead', {}, headRow));
  const tb = el('tbody');
  for (let r = 0; r < n; r++) {
    const tr = el('tr', {}, el('th', { class: 'rowh', 'data-row': String(r), scope: 'row', text: D.symbols[r].name }));
    for (let c = 0; c < n; c++) {
      const v = D.matrix[r][c];
      tr.append(el('td', { class: cellClass(v, why.get(r + ',' + c)), 'data-row': String(r), 'data-col': String(c),
        'data-value': String(v), title: D.symbols[r].name + ' ' + D.symbols[c].name + ': ' + relName(v), text: GLYPH[v] || '' }));
    }
    tb.append(tr);
  }
  table.append(tb);
  let pinned = null, active = table.querySelector('td[data-row]');
  const mark = (td, on) => {
    const r = td.dataset.row, c = td.dataset.col;
    table.querySelectorAll('th[data-row="' + r + '"], th[data-col="' + c + '"]').forEach((h) => h.classList.toggle('axis-hl', on));
  };
  const point = (td) => {
    table.querySelectorAll('.axis-hl').forEach((h) => h.classList.remove('axis-hl'));
    mark(td, true);
    showWhy(Number(td.dataset.row), Number(td.dataset.col));
  };
  const pin = (td, toggle) => {
    if (pinned) pinned.classList.remove('picked');
    pinned = toggle && pinned === td ? null : td;
    if (pinned) pinned.classList.add('picked');
    point(td);
    if (quiz && toggle) quiz.pick(td);
  };
  // One cell is the matrix's stop for Tab; the arrow keys move it, and focus explains it.
  const focusCell = (td) => {
    if (active) active.tabIndex = -1;
    active = td; td.tabIndex = 0; td.focus();
  };
  if (active) active.tabIndex = 0;
  table.addEventListener('mouseover', (ev) => {
    const td = ev.target.closest('td[data-row]');
    if (td && !pinned) point(td);
  });
  table.addEventListener('click', (ev) => {
    const td = ev.target.closest('td[data-row]');
    if (td) pin(td, true);
  });
  table.addEventListener('focusin', (ev) => {
    const td = ev.target.closest('td[data-row]');
    if (td && !pinned) point(td);
  });
  table.addEventListener('keydown', (ev) => {
    const td = ev.target.closest('td[data-row]');
    const d = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] }[ev.key];
    if (!td) return;
    if (ev.key === 'Enter' || ev.key === ' ') { ev.preventDefault(); pin(td, true); return; }
    if (!d) return;
    ev.preventDefault(); ev.stopPropagation();
    const r = Math.max(0, Math.min(n - 1, Number(td.dataset.row) + d[0])), c = Math.max(0, Math.min(n - 1, Number(td.dataset.col) + d[1]));
    const next = table.querySelector('td[data-row="' + r + '"][data-col="' + c + '"]');
    if (pinned) pin(next, false);
    focusCell(next);
  });
  state.showCell = (rowCode, colCode) => {
    const r = symIndex.get(rowCode), c = symIndex.get(colCode);
    const td = table.querySelector('td[data-row="' + r + '"][data-col="' + c + '"]');
    if (!td) return;
    document.getElementById('relations').scrollIntoView({ block: 'start' });
    pin(td, false);
    focusCell(td);
  };
  for (const [key, steps] of cellsRead()) {
    const [r, c] = key.split(',');
    const td = table.querySelector('td[data-row="' + r + '"][data-col="' + c + '"]');
    if (td) { td.classList.add('read'); td.title += ' \u2014 ' + sayCountText('cell.readby', steps.length); }
  }
  const panel = el('div', { id: 'cell-why', class: 'cell-why', 'aria-live': 'polite' },
    el('p', { class: 'hint', text: sayText('cell.hint') }));
  b.append(legend, el('div', { class: 'matrix-wrap' }, el('div', { class: 'matrix-scroll' }, table), panel));
  quiz = quizCells(b, table, showWhy, why);
}

