// Section 9, the execution.
import { el, body, fill, fmt, plural } from './dom.js';
import { D, ident } from './data.js';
import { selectLine } from './select.js';
import { say, sayText, sayCountText, code } from './catalog.js';
import { withReading } from './reading.js';
import { operationWords } from './operation.js';
import { failed } from './runtime.js';
import { state } from './state.js';
import { Predictor, gateOf } from './predict.js';
import { execQuestion } from './predictexec.js';

// The translated program run by the interpreter on the page's input (ctrans --html --input
// FILE): a stepper over its recorded steps, from the state before the first one. What each step
// did, the call it runs in, the value an if or a return found and the temporaries it wrote are
// C++'s facts (D.facts.run); the variables are replayed from the steps' changes, from the nearest
// checkpoint, so a step back costs what a step forward costs.
export function drawExecution() {
  const b = body('execution');
  const X = D.execution, R = D.facts.run;
  if (!X) {
    b.append(el('p', { id: 'no-execution', class: 'hint', text: sayText(D.outcome.translated ? 'exec.none' : 'exec.noprogram') }));
    return;
  }
  const S = X.steps;  // [entry, line, depth, variable, old, new, outbegin, outlength]
  const RS = R ? R.steps : [];  // [frame, value, temps, ntemps]
  const ops = new Map(R ? R.ops.map((o) => [o[0], { entry: o[0], kind: o[1], text: o[2], name: o[3] }]) : []);
  const isTemp = new Set(R ? R.temporaries : []);
  const scopes = new Map(R ? R.scopes.map(([name, vars]) => [name, vars]) : []);
  const EVERY = 1024;
  // The values before every EVERY-th step; values(k): after step k (k = -1: before the first).
  const after = [];
  let cur = new Map();
  for (let k = 0; k < S.length; k++) {
    if (k % EVERY === 0) after.push(new Map(cur));
    if (S[k][3] >= 0) cur.set(S[k][3], S[k][5]);
  }
  function values(k) {
    if (k < 0) return new Map();
    const m = new Map(after[Math.floor(k / EVERY)] || []);
    for (let j = Math.floor(k / EVERY) * EVERY; j <= k; j++) if (S[j][3] >= 0) m.set(S[j][3], S[j][5]);
    return m;
  }
  // The active calls at step k, innermost first (frames: [function, callstep, line, parent]).
  function frames(k) {
    const out = [];
    for (let f = k >= 0 && RS[k] ? RS[k][0] : 0; f >= 0 && R && R.frames[f]; f = R.frames[f][3]) out.push(f);
    return out.length ? out : [0];
  }
  const frameName = (f) => (R && R.frames[f] ? R.frames[f][0] : 'main');
  const outputUpTo = (k) => (k < 0 ? '' : X.output.slice(0, S[k][6] + S[k][7]));
  const ended = X.ending === 'runtime error' ? say('exec.error', { message: withReading(X.message, X.reading) })
    : X.ending === 'step bound' ? say('exec.bound', { steps: fmt(X.total) })
    : X.ending === 'refused' ? say('exec.refused', { message: X.message }) : say('exec.finished');

  b.append(el('div', { class: 'exec-input' }, el('strong', { text: sayText('exec.input') }),
    el('code', { id: 'exec-input', text: X.input.length ? X.input : sayText('exec.empty') })));
  b.append(el('p', { id: 'exec-outcome', 'data-ending': X.ending, class: X.ending === 'runtime error' ? 'bad' : '' },
    ...say('exec.outcome', { ended: ended, status: X.status, steps: sayCountText('count.step', X.total),
      shown: X.cut ? sayText('exec.shown', { shown: fmt(S.length) }) : '' })));
  if (!S.length) return;

  let at = -1;
  const now = el('div', { id: 'exec-now' });
  const vars = el('table', { id: 'exec-vars', class: 'exec-table' });
  const stack = el('ol', { id: 'exec-stack', class: 'exec-frames' });
  const out = el('pre', { id: 'exec-output', class: 'exec-output' });
  const toStep = el('input', { id: 'exec-input-step', type: 'number', min: '0', max: String(S.length), 'aria-label': sayText('exec.stepnumber') });
  const failing = (k) => failed() && !X.cut && k === S.length - 1;
  // What step k did, in words: its operation, and the value an if or a return found.
  function doing(k) {
    const s = S[k], op = ops.get(s[0]);
    const words = op ? operationWords(op) : say('op.other', { entry: s[0] });
    const value = RS[k] ? RS[k][1] : 0;
    if (op && op.kind === 'if' && !failing(k)) words.push(...say(value ? 'exec.if.holds' : 'exec.if.fails'));
    if (op && op.kind === 'return' && !failing(k)) words.push(...say('exec.returns', { value: value }));
    return words;
  }
  function varRow(i, v, cls) {
    return el('tr', { class: cls, 'data-variable': ident(i) }, el('td', {}, code(ident(i))),
      el('td', { text: v === undefined ? '\u2014' : String(v) }),
      el('td', { class: 'note', text: cls.includes('unset') ? sayText('exec.unset') : cls.includes('temp') ? sayText('exec.temp') : '' }));
  }
  const predict = new Predictor('execution');
  const gate = gateOf(predict, (k) => execQuestion(k, values, isTemp));
  function go(k) {
    if (gate(at, k, () => go(k))) return;
    at = Math.max(-1, Math.min(S.length - 1, k));
    const s = at >= 0 ? S[at] : null;
    box.dataset.step = String(at + 1);
    box.classList.toggle('is-error', at >= 0 && failing(at));
    const active = frames(at), fn = frameName(active[0]);
    const head = at < 0 ? [el('strong', { text: sayText('exec.before', { steps: fmt(S.length) }) })]
      : [el('strong', { text: sayText('exec.stepof', { step: fmt(at + 1), steps: fmt(S.length) }) }), ' \u2014 ',
        ...say('exec.where', { line: s[1] || '?', entry: s[0], what: doing(at),
          frame: s[2] ? sayText('exec.incall', { name: fn, depth: s[2] }) : sayText('exec.inmain') })];
    const change = s && s[3] >= 0 ? el('div', { class: 'exec-change', text: ident(s[3]) + ': ' + s[4] + ' \u2192 ' + s[5] }) : null;
    const error = at >= 0 && failing(at) ? el('div', { id: 'exec-error', class: 'bad' }, ...say('exec.failed', { message: withReading(X.message, X.reading),
      what: R && R.failure ? operationWords(opOf(R.failure.op), R.failure.values) : doing(at) })) : null;
    fill(now, [...head, change, error]);
    // Every variable of the function this step runs in, from the start (those not yet assigned
    // marked), then the temporaries the step wrote.
    const v = values(at), mine = scopes.get(fn) || [...v.keys()].filter((i) => !isTemp.has(i));
    const rows = [el('tr', {}, el('th', { text: sayText('exec.variable') }), el('th', { text: sayText('exec.value') }), el('th'))];
    for (const i of mine) rows.push(varRow(i, v.get(i), (s && i === s[3] ? 'changed' : '') + (v.has(i) ? '' : ' unset')));
    if (at >= 0 && RS[at]) {
      for (let t = RS[at][2]; t < RS[at][2] + RS[at][3]; t++) rows.push(varRow(R.temps[t][0], R.temps[t][1], 'temp'));
    }
    fill(vars, rows);
    fill(stack, active.slice().reverse().map((f, n, all) => {
      const [name, call, line] = R ? R.frames[f] : ['main', -1, 0];
      return el('li', { class: 'frame' + (n === all.length - 1 ? ' current' : ''), 'data-frame': String(f), 'data-function': name },
        el('code', { text: name }), call >= 0 ? ' ' + sayText('exec.calledat', { line: line || '?', step: fmt(call + 1) }) : '');
    }));
    out.textContent = outputUpTo(at);
    toStep.value = String(at + 1);
    if (s && s[1]) { state.following = true; try { selectLine(s[1]); } finally { state.following = false; } }
  }
  const opOf = (o) => ({ entry: o[0], kind: o[1], text: o[2], name: o[3] });
  const find = (from, test, dir) => {
    for (let j = from; j >= 0 && j < S.length; j += dir) if (test(S[j], j)) return j;
    return -1;
  };
  const depth = (k) => (k >= 0 ? S[k][2] : 0);
  const button = (id, key, f) => el('button', { id: id, type: 'button', title: sayText(key + '.title'), text: sayText(key), onclick: f });
  const box = el('div', { id: 'exec-stepper', class: 'stepper' });
  const ctl = el('div', { class: 'controls' },
    button('exec-first', 'exec.first', () => go(-1)),
    button('exec-back', 'exec.back', () => go(at - 1)),
    button('exec-step', 'exec.step', () => go(at + 1)),
    button('exec-over', 'exec.over', () => {
      const j = find(at + 1, (x) => x[2] <= depth(at), 1);
      go(j < 0 ? S.length - 1 : j);
    }),
    button('exec-out', 'exec.out', () => {
      const j = find(at + 1, (x) => x[2] < depth(at), 1);
      go(j < 0 ? S.length - 1 : j);
    }),
    // The line picked in the source (or found by search), whatever the stepping selected since.
    button('exec-to-line', 'exec.toline', () => {
      const j = state.picked ? find(at + 1, (x) => x[1] === state.picked, 1) : -1;
      if (j >= 0) go(j);
    }),
    button('exec-last', 'exec.last', () => go(S.length - 1)),
    toStep, button('exec-go', 'exec.go', () => go(Number(toStep.value) - 1)), predict.toggle);
  box.append(now,
    el('div', { class: 'exec-panes' },
      el('div', {}, el('h3', { text: sayText('exec.variables') }), vars),
      el('div', {}, el('h3', { text: sayText('exec.calls') }), stack),
      el('div', {}, el('h3', { text: sayText('exec.output') }), out)));
  b.append(ctl, predict.panel, box);
  box.tabIndex = 0;
  box.addEventListener('keydown', (ev) => {
    const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: -1, End: S.length - 1 }[ev.key];
    if (to !== undefined) { ev.preventDefault(); go(to); }
  });
  if (failing(S.length - 1)) {
    b.insertBefore(el('p', {}, el('button', { id: 'exec-error-step', type: 'button', title: X.message, text: sayText('exec.errorstep'),
      onclick: () => go(S.length - 1) })), ctl);
  }
  state.exec.open = (k) => { go(k); document.getElementById('execution').scrollIntoView({ block: 'start' }); };
  state.exec.at = () => at;
  // A run that failed opens at the failing step; any other before its first step, without taking
  // the source selection from what the page chose.
  const line0 = state.line;
  const atError = failing(S.length - 1) && !predict.on;
  go(atError ? S.length - 1 : -1);
  if (line0 && !atError) selectLine(line0);
}
