// An operation of the program's run in words: what a step did, or what failed ("the division
// `100 / x` with x = 0"), from the facts C++ gives for it (D.facts.run).
import { say, code } from './catalog.js';

// op: { kind, text, name } (D.facts.run.ops); values: [[name, value], ...] of its operands.
export function operationWords(op, values) {
  const vals = (values || []).map(([n, v]) => n + ' = ' + v).join(', ');
  if (op.kind === 'division') return say(vals ? 'op.division' : 'op.divisionplain', { text: code(op.text), values: vals });
  const key = 'op.' + op.kind;
  return say(key, { text: code(op.text), name: code(op.name), entry: op.entry });
}
