// Pass 1's actions (trace.actions) replayed: the stack and the lexemes its cells came from after
// any step, and the input each step read.
import { D } from './data.js';
import { inputMarks } from './scan.js';

const CHECKPOINT = 512;  // a stack is kept after at least this many pass-1 actions
export const T = D.trace.actions;
// checkpoints[k] = [n, stack after n actions]. A stack is kept after at least CHECKPOINT
// actions and at least as many as it has cells, so that deep stacks cost no more memory than
// the trace itself.
const checkpoints = [[0, []]];
export function apply(stack, a) { stack.length = Math.min(stack.length, a[5]); for (const c of a[6]) stack.push(c); }
(function () {
  const s = [];
  let since = 0;
  for (let i = 0; i < T.length; i++) {
    apply(s, T[i]);
    if (++since >= Math.max(CHECKPOINT, s.length)) { checkpoints.push([i + 1, s.slice()]); since = 0; }
  }
})();
// inputAt[i]: how many input lexemes pass 1 had taken before step i (one per push and shift),
// so its input is the mark inputMarks[inputAt[i]].
export const inputAt = new Int32Array(T.length);
for (let i = 0, k = 0; i < T.length; i++) { inputAt[i] = k; if (T[i][3] === 'push' || T[i][3] === 'shift') k++; }
export const inputMark = (i) => (i < T.length && inputAt[i] < inputMarks.length ? inputMarks[inputAt[i]] : -1);
// The stack after `n` actions (n = 0: before step 1).
export function stackAfter(n) {
  let lo = 0, hi = checkpoints.length - 1;
  while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (checkpoints[mid][0] <= n) lo = mid; else hi = mid - 1; }
  const [from, kept] = checkpoints[lo];
  const s = kept.slice();
  for (let i = from; i < n; i++) apply(s, T[i]);
  return s;
}
export const isError = (a) => /^Error/.test(a[3]);
export const errorStep = T.findIndex(isError);
// origins[k]: the mark of the lexeme stack cell k was read from (-1 for a symbol reduced from
// more than one cell).
export function originsAfter(n) {
  const o = [];
  for (let i = 0; i < n && i < T.length; i++) {
    const a = T[i];
    // A symbol reduced from one cell keeps that cell's lexeme (IDENT from `sum`).
    const one = a[3] === 'reduce' && o.length === a[5] + 1 ? o[a[5]] : -1;
    o.length = Math.min(o.length, a[5]);
    const read = a[3] === 'push' || a[3] === 'shift' ? inputMark(i) : one;
    for (let k = 0; k < a[6].length; k++) o.push(read);
  }
  return o;
}
