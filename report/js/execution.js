// Section 9, the execution.
import { el, body, fill, fmt, plural } from './dom.js';
import { D, L, refName, ident } from './data.js';
import { selectLine } from './select.js';
import { state } from './state.js';

// The translated program run by the interpreter on the page's input (ctrans --html --input
// FILE): a stepper over its recorded steps. Every position is found from the record alone, so
// a step back costs what a step forward costs: the variables are replayed from the nearest
// checkpoint, the call stack and the output are read off the steps.
export function drawExecution() {
  const b = body('execution');
  const X = D.execution;
  if (!X) {
    b.append(el('p', { id: 'no-execution', class: 'hint', text: D.outcome.translated
      ? 'The program was not run: write the page with an input (ctrans --html FILE --input INPUT SOURCE) to watch it run step by step.'
      : 'The program was not run: the source has errors, so there is no program.' }));
    return;
  }
  const S = X.steps;  // [entry, line, depth, variable, old, new, outbegin, outlength]
  const EVERY = 1024;
  // The values before every EVERY-th step; values(k): after step k.
  const after = [];
  let cur = new Map();
  for (let k = 0; k < S.length; k++) {
    if (k % EVERY === 0) after.push(new Map(cur));
    if (S[k][3] >= 0) cur.set(S[k][3], S[k][5]);
  }
  function values(k) {
    const m = new Map(after[Math.floor(k / EVERY)] || []);
    for (let j = Math.floor(k / EVERY) * EVERY; j <= k; j++) if (S[j][3] >= 0) m.set(S[j][3], S[j][5]);
    return m;
  }
  function callstack(k) {
    const calls = [];
    for (let j = 0; j <= k; j++) {
      while (calls.length > S[j][2]) calls.pop();
      if (j < k && S[j + 1][2] > S[j][2]) calls.push(j);
    }
    return calls;
  }
  const entryText = (e) => {
    const x = D.postfix.entries[e - 1];
    return x ? refName(x[0], x[1]) : '';
  };
  // The function a call step calls: its step stands at the call's closing "Per", and the name
  // stands before the opening one.
  const isPer = (x) => x && x[0] === 2 && L.delimiters[x[1]] && L.delimiters[x[1]].name === 'Per';
  function callee(e) {
    const P = D.postfix.entries;
    let i = e - 2;
    while (i >= 0 && !isPer(P[i])) i--;
    return i >= 1 && P[i - 1][0] === 3 ? ident(P[i - 1][1]) : null;
  }
  const outputUpTo = (k) => (k < 0 ? '' : X.output.slice(0, S[k][6] + S[k][7]));
  const ended = X.ending === 'runtime error' ? 'stopped with ' + X.message
    : X.ending === 'step bound' ? 'was stopped after ' + fmt(X.total) + ' steps'
    : X.ending === 'refused' ? 'was not run: ' + X.message : 'ended normally';

  b.append(el('div', { class: 'exec-input' }, el('strong', { text: 'Input: ' }),
    el('code', { id: 'exec-input', text: X.input.length ? X.input : '(empty)' })));
  b.append(el('p', { id: 'exec-outcome', 'data-ending': X.ending, class: X.ending === 'runtime error' ? 'bad' : '' },
    'The program ' + ended + ', exit status ' + X.status + '; ' + plural(X.total, 'step', 'steps') +
    (X.cut ? ' (the first ' + fmt(S.length) + ' are shown)' : '') + '.'));
  if (!S.length) return;

  let at = 0;
  const now = el('div', { id: 'exec-now' });
  const vars = el('table', { id: 'exec-vars', class: 'exec-table' });
  const stack = el('ol', { id: 'exec-stack' });
  const out = el('pre', { id: 'exec-output', class: 'exec-output' });
  const toStep = el('input', { id: 'exec-input-step', type: 'number', min: '1', max: String(S.length), 'aria-label': 'Step number' });
  function go(k) {
    at = Math.max(0, Math.min(S.length - 1, k));
    const s = S[at];
    box.dataset.step = String(at + 1);
    box.classList.toggle('is-error', X.ending === 'runtime error' && at === S.length - 1 && !X.cut);
    fill(now, [el('strong', { text: 'Step ' + fmt(at + 1) + ' of ' + fmt(S.length) }),
      ' \u2014 line ' + (s[1] || '?') + ', postfix entry ' + s[0] + ' (' + entryText(s[0]) + '), ' +
      (s[2] ? 'in a call ' + s[2] + ' deep' : 'in main'),
      s[3] >= 0 ? el('div', { class: 'exec-change', text: ident(s[3]) + ': ' + s[4] + ' \u2192 ' + s[5] }) : null,
      box.classList.contains('is-error') ? el('div', { id: 'exec-error', class: 'bad', text: X.message + ': this step failed, so the program stopped here.' }) : null]);
    const v = values(at);
    fill(vars, [el('tr', {}, el('th', { text: 'Variable' }), el('th', { text: 'Value' })),
      ...[...v.keys()].sort((a, c) => ident(a).localeCompare(ident(c))).map((i) =>
        el('tr', { class: i === s[3] ? 'changed' : '', 'data-variable': ident(i) },
          el('td', {}, el('code', { text: ident(i) })), el('td', { text: String(v.get(i)) })))]);
    fill(stack, [el('li', { text: 'main' }), ...callstack(at).map((j) =>
      el('li', { text: (callee(S[j][0]) || 'a call') + ', called at line ' + (S[j][1] || '?') + ' (entry ' + S[j][0] + ')' }))]);
    out.textContent = outputUpTo(at);
    toStep.value = String(at + 1);
    if (s[1]) selectLine(s[1]);
  }
  const find = (from, test, dir) => {
    for (let j = from; j >= 0 && j < S.length; j += dir) if (test(S[j], j)) return j;
    return -1;
  };
  const button = (id, text, title, f) => el('button', { id: id, type: 'button', title: title, text: text, onclick: f });
  const box = el('div', { id: 'exec-stepper', class: 'stepper' });
  const ctl = el('div', { class: 'controls' },
    button('exec-first', '\u25C0\u25C0 First', 'The first step (Home)', () => go(0)),
    button('exec-back', '\u25C0 Back', 'One step back', () => go(at - 1)),
    button('exec-step', 'Step \u25B6', 'One step on', () => go(at + 1)),
    button('exec-over', 'Step over', 'On to the next step in this call or its caller: a call runs whole', () => {
      const j = find(at + 1, (s) => s[2] <= S[at][2], 1);
      go(j < 0 ? S.length - 1 : j);
    }),
    button('exec-out', 'Step out', 'On to the first step after this call returns', () => {
      const j = find(at + 1, (s) => s[2] < S[at][2], 1);
      go(j < 0 ? S.length - 1 : j);
    }),
    button('exec-to-line', 'Run to the selected line', 'On to the next step of the line selected in the source', () => {
      const j = state.line ? find(at + 1, (s) => s[1] === state.line, 1) : -1;
      if (j >= 0) go(j);
    }),
    button('exec-last', 'Last \u25B6\u25B6', 'The last step (End)', () => go(S.length - 1)),
    toStep, button('exec-go', 'Go', 'To the step numbered', () => go(Number(toStep.value) - 1)));
  box.append(now,
    el('div', { class: 'exec-panes' },
      el('div', {}, el('h3', { text: 'Variables' }), vars),
      el('div', {}, el('h3', { text: 'Calls' }), stack),
      el('div', {}, el('h3', { text: 'Output so far' }), out)));
  b.append(ctl, box);
  box.tabIndex = 0;
  box.addEventListener('keydown', (ev) => {
    const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: S.length - 1 }[ev.key];
    if (to !== undefined) { ev.preventDefault(); go(to); }
  });
  if (X.ending === 'runtime error' && !X.cut) {
    b.insertBefore(el('p', {}, button('exec-error-step', 'Show the step that failed', X.message, () => go(S.length - 1))), ctl);
  }
  const first = at;
  // The first step is shown without taking the source selection from what the page chose.
  const line0 = state.line;
  go(first);
  if (line0) selectLine(line0);
}
