// Section 6, pass 1: the stepper over the recognizer's actions and the whole trace.
import { el, body, fill, fmt } from './dom.js';
import { D, sym, relName, GLYPH, lineCount, ruleByNumber } from './data.js';
import { markText } from './scan.js';
import { T, apply, stackAfter, isError, errorStep, originsAfter } from './trace.js';
import { cutNote } from './cut.js';
import { List } from './list.js';
import { selectLine } from './select.js';
import { symChip, production } from './grammar.js';
import { stackCell, stepWhy } from './stepwhy.js';
import { drawForest, reducedHandle } from './forest.js';
import { inputNote } from './badchar.js';
import { relsAfter, relGlyph, searchNote, errorCells, stepSearch, stepSettle } from './stepsearch.js';
import { EN, say, sayText } from './catalog.js';
import { state } from './state.js';
import { Predictor, gateOf } from './predict.js';
import { pass1Question } from './predict1.js';

const MAXCELLS = 2000;  // the stepper draws at most this many cells of a stack
// The top of a stack as runs of equal cells ([code, count], bottom first), at most `groups` of
// them, and whether cells are left below.
function topRuns(stack, groups) {
  const out = [];
  let h = stack.length - 1;
  while (h >= 0 && out.length < groups) {
    let k = 1;
    while (h - k >= 0 && stack[h - k] === stack[h]) k++;
    out.push([stack[h], k]);
    h -= k;
  }
  return [out.reverse(), h >= 0];
}
// The stack's cells from `from` up: a run of three or more equal cells that look alike is drawn
// as one cell with its count ("FUNCLIST \u00D73,421"); the cells this step pushed stand alone.
function stackCells(stack, origin, from, keep, rels) {
  const cells = [];
  const look = (j) => stack[j] + '|' + (origin[j] >= 0 && markText(origin[j]) !== sym(stack[j]) ? markText(origin[j]) : '');
  for (let j = from; j < stack.length;) {
    let k = 1;
    while (j + k < stack.length && j + k < keep && j < keep && look(j + k) === look(j)) k++;
    if (k < 3) k = 1;
    if (rels && j > 0) cells.push(relGlyph(rels[j]));
    const cell = stackCell(stack[j], origin[j], j >= keep);
    cell.dataset.index = String(j);
    if (k > 1) {
      cell.dataset.count = String(k);
      cell.querySelector('.cell-sym').append(el('span', { class: 'count', text: ' \u00D7' + fmt(k) }));
    }
    cells.push(cell);
    j += k;
  }
  return cells;
}
const errorText = (() => {
  const m = D.outcome.messages.find((x) => x.pass === 1 && /^Error/.test(x.text));
  return m ? m.text : '';
})();
// What the step's action did, in words; an Error4 by what it met (stepsearch.js has the facts).
function actionNote(i) {
  const a = T[i];
  if (a[3] === 'Error4') {
    const s = stepSearch(i), settle = stepSettle(i);
    if (settle && settle.how === 'all') return sayText('action.Error4.all');
    if (s && s.stopped === 'inside') return sayText('action.Error4.inside');
  }
  const key = 'action.' + a[3];
  return EN[key] ? sayText(key) : '';
}
export function actionText(a) {
  if (a[3] === 'reduce') return sayText('act.reduce', { rule: a[4] });
  return ['push', 'shift', 'restore', 'end'].includes(a[3]) ? sayText('act.' + a[3]) : a[3];
}

export function drawPass1() {
  const b = body('pass1');
  const note = cutNote(D.trace, sayText('cut.actions'));
  if (note) b.append(note);
  if (!T.length) { b.append(el('p', { class: 'hint', text: sayText('pass1.none') })); return; }
  const ctl = el('div', { class: 'controls' },
    el('button', { id: 'step-first', type: 'button', title: sayText('pass1.first.title'), text: sayText('pass1.first') }),
    el('button', { id: 'step-back', type: 'button', title: sayText('pass1.back.title'), text: sayText('pass1.back') }),
    el('button', { id: 'step-forward', type: 'button', title: sayText('pass1.forward.title'), text: sayText('pass1.forward') }),
    el('button', { id: 'step-last', type: 'button', title: sayText('pass1.last.title'), text: sayText('pass1.last') }),
    el('label', { class: 'jump' }, ...say('pass1.jump', { input: el('input', { id: 'step-input', type: 'number', min: '1', max: String(T.length), value: '1' }),
      steps: fmt(T.length) }), ' '),
    el('button', { id: 'step-go', type: 'button', text: sayText('pass1.go') }),
    el('button', { id: 'step-play', type: 'button', text: sayText('pass1.play'), 'aria-pressed': 'false' }),
    errorStep >= 0 ? el('button', { id: 'step-error', type: 'button', class: 'err-btn', text: sayText('pass1.toerror', { step: fmt(errorStep + 1) }) }) : null);
  // In predict mode the trace's later rows are blank, and the error's step is not told.
  const predict = new Predictor('pass1', () => { table.redraw(); hideError(); });
  const hideError = () => { const e = ctl.querySelector('#step-error'); if (e) e.hidden = predict.on; };
  hideError();
  ctl.append(predict.toggle);
  const view = el('div', { id: 'stepper', class: 'stepper', 'data-step': '1' },
    el('div', { class: 'step-facts' },
      fact(sayText('col.step'), 'step-now'), fact(sayText('col.line'), 'step-line'), fact(sayText('col.input'), 'step-in'),
      fact(sayText('col.relation'), 'step-rel'), fact(sayText('col.action'), 'step-action')),
    el('div', { id: 'step-why', class: 'step-why' }),
    el('div', { class: 'stack-label', text: say('stack.after').join('') }),
    el('div', { id: 'stepper-stack', class: 'stack' }),
    el('div', { id: 'step-search-box' }),
    el('div', { id: 'step-detail', class: 'step-detail' }),
    el('details', { id: 'forest-box', class: 'forest-box', open: '' },
      el('summary', { text: say('forest.summary').join('') }),
      el('div', { id: 'step-forest' })));
  b.append(ctl, predict.panel, view);

  let prevDrawnFrom = -1, prevStack = null;
  const table = new List({
    name: 'trace', count: T.length, columns: '5.5em 3.5em minmax(12em, 1fr) 7em 11.5em 10em',
    heads: [sayText('col.step'), sayText('col.line'), sayText('col.stackafter'), sayText('col.input'), sayText('col.relation'), sayText('col.action')], height: '26em',
    line: (i) => T[i][0],
    rowClass: (i) => (isError(T[i]) && !(predict.on && i > cur) ? 'err' : '') + (i === cur ? ' cur' : ''),
    cells: (i) => {
      if (i !== prevDrawnFrom + 1 || !prevStack) prevStack = stackAfter(i);
      apply(prevStack, T[i]); prevDrawnFrom = i;
      const a = T[i];
      if (predict.on && i > cur) return [String(i + 1), '', '', '', '', ''];  // not predicted yet
      const [groups, rest] = topRuns(prevStack, 14);
      const top = groups.map(([c, k]) => sym(c) + (k > 1 ? '\u00D7' + fmt(k) : '')).join(' ');
      const text = rest ? '\u2026 ' + top : top;
      const title = prevStack.length > 200 ? fmt(prevStack.length) + ' cells; the top: ' + top : prevStack.map(sym).join(' ');
      return [String(i + 1), a[0] ? String(a[0]) : '', el('span', { class: 'stacktext', title: title }, el('span', { text: text })),
        a[1] === null ? '' : sym(a[1]), a[2] === null ? '' : relName(a[2]) + (GLYPH[a[2]] ? ' ' + GLYPH[a[2]] : ''),
        actionText(a)];
    },
  });
  table.prepare = () => { prevStack = null; prevDrawnFrom = -1; };
  table.onPick = (i) => { show(i); const n = T[i][0]; if (n) selectLine(n, table); };
  b.append(el('h3', { text: sayText('pass1.trace') }), table.box);

  let cur = 0, timer = null;
  function fact(name, id) {
    return el('div', { class: 'fact' }, el('span', { class: 'fact-name', text: name }), el('span', { id: id, class: 'fact-value' }));
  }
  function show(i, reveal) {
    cur = Math.max(0, Math.min(T.length - 1, i));
    const a = T[cur], before = stackAfter(cur), after = before.slice();
    apply(after, a);
    view.dataset.step = String(cur + 1);
    view.classList.toggle('is-error', isError(a));
    document.getElementById('step-input').value = String(cur + 1);
    document.getElementById('step-now').textContent = sayText('pass1.stepof', { step: fmt(cur + 1), steps: fmt(T.length) });
    document.getElementById('step-line').textContent = !a[0] ? '\u2014' : a[0] > lineCount ? sayText('step.endline') : String(a[0]);
    document.getElementById('step-in').replaceChildren(a[1] === null ? '\u2014' : symChip(a[1]), ...inputNote(cur));
    document.getElementById('step-rel').textContent = a[2] === null ? '\u2014' : a[2] + ' ' + relName(a[2]) + (GLYPH[a[2]] ? ' (' + GLYPH[a[2]] + ')' : '');
    document.getElementById('step-action').textContent = actionText(a);
    const stackBox = document.getElementById('stepper-stack');
    // A very deep stack is drawn from its top down to MAXCELLS cells, with a note of the rest.
    const from = Math.max(0, after.length - MAXCELLS);
    const origin = originsAfter(cur + 1);
    const cells = stackCells(after, origin, from, a[5], relsAfter(cur + 1));
    const wrong = errorCells(cur, after.length);
    for (const c of cells) if (c.dataset.index !== undefined && wrong.includes(Number(c.dataset.index))) c.classList.add('err-cell');
    if (from > 0) cells.unshift(el('span', { class: 'below', text: fmt(from) + ' cells below \u2026' }));
    fill(stackBox, cells);
    if (!after.length) stackBox.append(el('span', { class: 'empty', text: '(empty)' }));
    const detail = document.getElementById('step-detail');
    detail.replaceChildren();
    if (a[3] === 'reduce') {
      const handleOrigin = originsAfter(cur);
      detail.append(...reducedHandle(cur, before, (c, j) => stackCell(c, handleOrigin[j], false)),
        el('span', { text: sayText('step.by') }), el('a', { href: '#rule-' + a[4], id: 'step-rule', 'data-rule': String(a[4]), text: sayText('rule.n', { rule: a[4] }) }),
        ': ', ruleByNumber.has(a[4]) ? production(ruleByNumber.get(a[4])) : '');
    } else if (isError(a)) {
      detail.append(el('strong', { class: 'err-text', id: 'step-error-text', text: (errorText || a[3]) + ': ' }),
        actionNote(cur), a[0] ? ' (line ' + a[0] + ')' : '');
    } else {
      detail.append(actionNote(cur));
    }
    document.getElementById('step-why').replaceChildren(...stepWhy(cur, before, after).filter(Boolean));
    const search = searchNote(cur, before, relsAfter(cur), originsAfter(cur));
    document.getElementById('step-search-box').replaceChildren(...(search ? [search] : []));
    drawForest(cur);
    if (reveal !== false) table.reveal(cur); else table.redraw();
  }
  const stop = () => { if (timer) { clearInterval(timer); timer = null; } const p = document.getElementById('step-play'); p.textContent = sayText('pass1.play'); p.setAttribute('aria-pressed', 'false'); };
  const gate = gateOf(predict, pass1Question);
  const go = (i) => {
    if (gate(cur, i, () => go(i))) { stop(); return; }
    show(i);
    const n = T[cur][0];
    if (n && n !== state.line) { state.following = true; try { selectLine(n, table); } finally { state.following = false; } }
  };
  document.getElementById('step-first').onclick = () => { stop(); go(0); };
  document.getElementById('step-back').onclick = () => { stop(); go(cur - 1); };
  document.getElementById('step-forward').onclick = () => { stop(); go(cur + 1); };
  document.getElementById('step-last').onclick = () => { stop(); go(T.length - 1); };
  const jump = () => { stop(); const n = parseInt(document.getElementById('step-input').value, 10); if (n >= 1) go(n - 1); };
  document.getElementById('step-go').onclick = jump;
  document.getElementById('step-input').addEventListener('keydown', (ev) => { if (ev.key === 'Enter') jump(); });
  if (errorStep >= 0) document.getElementById('step-error').onclick = () => { stop(); go(errorStep); };
  document.getElementById('step-play').onclick = (ev) => {
    if (timer) { stop(); return; }
    if (cur >= T.length - 1) go(0);
    ev.target.textContent = sayText('pass1.pause'); ev.target.setAttribute('aria-pressed', 'true');
    timer = setInterval(() => { if (cur >= T.length - 1) stop(); else go(cur + 1); }, 400);
  };
  state.stepper.step = (d) => { stop(); go(cur + d); };
  state.stepper.to = (i) => { stop(); go(i); };
  state.stepper.at = () => cur;
  state.stepper.open = (i) => { state.stepper.to(i); document.getElementById('stepper').scrollIntoView({ block: 'start' }); };
  // A run with a pass-1 error opens at the step where it arose.
  show(errorStep >= 0 && !predict.on ? errorStep : 0, false);
}
