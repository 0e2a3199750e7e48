// A runtime error of the program's run, first in the outcome: the message, its line, the
// operation that failed with the values it had, and a link to the failing step.
import { el } from './dom.js';
import { D } from './data.js';
import { say, sayText } from './catalog.js';
import { withReading } from './reading.js';
import { selectLine } from './select.js';
import { operationWords } from './operation.js';
import { state } from './state.js';

export const failed = () => Boolean(D.execution && D.execution.ending === 'runtime error');
export function runtimeError() {
  if (!failed()) return null;
  const X = D.execution, f = D.facts.run ? D.facts.run.failure : null;
  const step = X.cut ? -1 : X.steps.length - 1;
  const box = el('div', { id: 'runtime-error', class: 'runtime-error', 'data-line': String(X.line), 'data-entry': String(X.entry),
    'data-step': String(step + 1) });
  box.append(el('h3', { text: sayText('runtime.head') }));
  const what = f ? operationWords({ entry: f.op[0], kind: f.op[1], text: f.op[2], name: f.op[3] }, f.values)
    : say('op.other', { entry: X.entry });
  box.append(el('p', { class: 'runtime-what' }, ...say('runtime.what', { message: el('strong', { text: withReading(X.message, X.reading) }), operation: what })));
  const links = el('p', { class: 'where' });
  if (X.line > 0) {
    links.append(el('a', { href: '#source', class: 'line-link', text: sayText('link.line', { line: X.line }), onclick: (ev) => { ev.preventDefault();
      selectLine(X.line); document.getElementById('source').scrollIntoView({ block: 'start' }); } }), ' ');
  }
  if (step >= 0) {
    links.append(el('a', { href: '#execution', id: 'runtime-step-link', class: 'step-link', text: sayText('runtime.step', { step: step + 1 }),
      onclick: (ev) => { ev.preventDefault(); state.exec.open(step); } }));
  }
  box.append(links);
  return box;
}
