// Predict mode in the execution: before a step is shown, the value it gives its variable or,
// for a step that prints, what it prints. The answers are D.execution's steps; the reasons of a
// wrong one are what the step does (D.facts.run) and the values it starts from.
import { D, ident } from './data.js';
import { say, code } from './catalog.js';
import { operationWords } from './operation.js';

// The run the stepper shows: the page's own, or a test's that the Tests section put in its place.
let X = null, ops = new Map();
function follow() {
  if (X === D.execution) return;
  X = D.execution;
  const R = D.facts.run;
  ops = new Map(R ? R.ops.map((o) => [o[0], { entry: o[0], kind: o[1], text: o[2], name: o[3] }]) : []);
}
const same = (a, b) => a.replace(/\s+/g, ' ').trim() === b.replace(/\s+/g, ' ').trim();

// The parts asked before step k is shown (null: nothing to ask there). `values(k)` gives the
// variables after step k (k = -1: before the first), `isTemp` the temporaries among them.
export function execQuestion(k, values, isTemp) {
  follow();
  const S = X ? X.steps : [], s = S[k];
  if (!s) return null;
  const op = ops.get(s[0]), what = op ? operationWords(op) : say('op.other', { entry: s[0] });
  const before = values(k - 1), known = [...before.keys()].filter((i) => !isTemp.has(i));
  const start = known.length ? say('predictx.before', { values: known.map((i) => ident(i) + ' = ' + before.get(i)).join(', ') }) : say('predictx.nothing');
  const why = () => {
    const out = [...say('predictx.does', { step: k + 1, what: what }), ' ', ...start];
    if (op && op.kind === 'scan') out.push(' ', ...say('predictx.scan', { input: code(X.input.trim()) }));
    if (op && op.kind === 'result') out.push(' ', ...say('predictx.result', { name: code(op.name) }));
    return out;
  };
  if (s[3] >= 0) {
    return [{ name: 'value', field: 'text', prompt: say('predictx.ask.value', { step: k + 1, what: what, variable: code(ident(s[3])) }),
      right: (x) => x !== '' && Number(x) === s[5], why: why, shown: ident(s[3]) + ' = ' + s[5] }];
  }
  if (s[7] > 0) {
    const printed = X.output.slice(s[6], s[6] + s[7]);
    return [{ name: 'output', field: 'text', prompt: say('predictx.ask.output', { step: k + 1, what: what }),
      right: (x) => same(x, printed), why: why, shown: printed.trim() }];
  }
  return null;
}
