// The selection by source line: every list linked to the source shows the line's rows, and the
// bar under the header counts what the line gave each stage.
import { el, plural } from './dom.js';
import { D, lineCount } from './data.js';
import { SM } from './scan.js';
import { state } from './state.js';
import { sayText, sayCountText } from './catalog.js';

// In ctrans-gui's stage window (scheme ctrans-stage:) the window sets the line with
// ctransSelectLine and hears of a selection made here by a console line; a page opened from a
// file says nothing.
const hosted = location.protocol === 'ctrans-stage:';
const embedded = window.parent !== window;
let fromHost = false;
window.ctransSelectLine = (n) => {
  fromHost = true;
  try { selectLine(n); } finally { fromHost = false; }
};
export function selectLine(n, from) {
  if (!(n >= 1 && n <= lineCount)) return;
  state.line = n;
  if (!state.following) state.picked = n;
  document.body.dataset.selectedLine = String(n);
  if (hosted && !fromHost) console.info('ctrans-select-line ' + n);
  // In a frame of the playground, the editor's caret follows.
  if (embedded && !fromHost) parent.postMessage({ ctransSelected: n }, '*');
  for (const list of state.lists) {
    if (!list.linked) { if (list.follows) list.redraw(); continue; }
    const [first, last] = list === from ? [-1, -1] : list.spanOfLine(n);
    if (first >= 0) list.reveal(first, last); else list.redraw();
  }
  const bar = document.getElementById('selection-bar');
  bar.replaceChildren(el('strong', { text: sayText('selection.line', { line: n }) }),
    el('code', { text: D.source.lines[n - 1] }), ' ', countsOfLine(n));
}
let perLine = null;  // for each kind of entry, how many each source line has (counted once)
function countsOfLine(n) {
  if (!perLine) {
    const tally = (arr, f, one, many) => {
      const c = new Int32Array(lineCount + 1);
      for (const x of arr) { const l = f(x); if (l >= 1 && l <= lineCount) c[l]++; }
      return { c, one, many };
    };
    perLine = [
      tally(SM, (m) => m[1], 'count.lexeme'),
      tally(D.trace.actions, (a) => a[0], 'count.pass1step'),
      tally(D.postfix.entries, (e) => e[2], 'count.entry'),
      tally(D.triads, (t) => t[4], 'count.triad'),
      tally(D.asm.lines, (l) => l[1], 'count.asmline')];
  }
  const parts = perLine.map((k) => sayCountText(k.one, k.c[n]));
  return el('span', { class: 'counts', text: '\u2014 ' + parts.join(', ') });
}
export function pickLine(list) {
  return (i) => { const n = list.line(i); if (n) selectLine(n, list); };
}
