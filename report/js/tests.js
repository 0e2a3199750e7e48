// The Tests section: the program's tests (ctrans --tests DIR), each with its result as C++
// judged it (D.tests), and for a failing one a link that shows its run in the execution stepper
// at the step its failure shows at. The page holds each failing test's run (steps and their
// facts) in the same form as its own run on --input, so the stepper draws it as it draws that.
import { el, body, fmt } from './dom.js';
import { D } from './data.js';
import { say, sayText, code } from './catalog.js';
import { withReading } from './reading.js';
import { drawExecution } from './execution.js';
import { state } from './state.js';

const shown = (text) => (text.length ? text : sayText('exec.empty'));

// What a test gave, in words.
function resultWords(t) {
  switch (t.verdict) {
    case 'passed': return say('tests.passed');
    case 'output':
      if (t.expected !== null && t.got !== null) return say('tests.output', { line: t.line, expected: code(t.expected), got: code(t.got) });
      if (t.expected !== null) return say('tests.output.ended', { line: t.line, expected: code(t.expected) });
      return say('tests.output.more', { line: t.line, got: code(t.got) });
    case 'runtime error': return say('tests.runtime', { message: el('strong', { text: withReading(t.message, t.reading) }) });
    case 'step limit': return say('tests.steplimit', { steps: fmt(t.steps) });
    case 'status': return say('tests.status', { status: t.status, expected: t.expectedstatus });
    default: return [t.verdict];
  }
}

// The execution section shows test `t`'s run, at its failing step.
function showRun(t) {
  D.execution = t.execution;
  D.facts.run = t.run;
  const b = body('execution');
  b.replaceChildren();
  b.append(el('p', { id: 'exec-test', class: 'hint', 'data-test': t.name }, ...say('tests.showing', { name: code(t.name) })));
  drawExecution();
  state.exec.open(t.step);
}

export function drawTests() {
  const T = D.tests, section = document.getElementById('tests'), link = document.getElementById('nav-tests');
  if (!T) {
    section.hidden = true;
    if (link) link.hidden = true;
    return;
  }
  section.querySelector('h2').textContent = sayText('tests.head');
  section.querySelector('p.what').textContent = sayText('tests.what');
  if (link) link.textContent = sayText('tests.head');
  const b = body('tests');
  if (T.notrun) {
    b.append(el('p', { id: 'tests-summary', class: 'bad', 'data-notrun': T.notrun },
      ...say('tests.notrun.' + T.notrun, { refusal: T.refusal })));
    return;
  }
  const all = T.results.length, good = T.passed === all;
  b.append(el('p', { id: 'tests-summary', class: good ? 'good' : 'bad', 'data-passed': String(T.passed), 'data-run': String(all) },
    ...say('tests.summary', { passed: fmt(T.passed), run: fmt(all), limit: fmt(T.steplimit) })));
  const table = el('table', { id: 'tests-table', class: 'tests' },
    el('tr', {}, el('th', { text: sayText('tests.name') }), el('th', { text: sayText('tests.input') }),
      el('th', { text: sayText('tests.result') }), el('th')));
  for (const t of T.results) {
    const row = el('tr', { class: 'test ' + (t.verdict === 'passed' ? 'passed' : 'failed'), 'data-name': t.name, 'data-verdict': t.verdict },
      el('td', {}, code(t.name)), el('td', {}, el('code', { class: 'test-input', text: shown(t.input) })),
      el('td', { class: 'test-result' }, ...resultWords(t)), el('td'));
    if (t.execution && t.step >= 0) {
      row.lastChild.append(el('a', { href: '#execution', class: 'test-step-link', 'data-step': String(t.step + 1),
        text: sayText('tests.show', { step: fmt(t.step + 1) }), onclick: (ev) => { ev.preventDefault(); showRun(t); } }));
    }
    table.append(row);
  }
  b.append(table);
}
