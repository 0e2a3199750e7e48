// What each message means, in words. A message's own text stays as the run wrote it; this
// gives the sentence under it, the mark of the token it is about and, for pass 1, the step where
// it arose.
import { el } from './dom.js';
import { D } from './data.js';
import { SM, badMarks, pass2Last, markToken } from './scan.js';
import { T, stackAfter } from './trace.js';
import { stepRow, searchAt, settlementAt } from './facts.js';
import { badWords, badAfter } from './badchar.js';
import { words } from './words.js';

// The facts of each message (D.facts.messages, one per message: C++ found them in the record).
export const F = D.facts;
const FM = F.messages;
// The sentence of each message, as C++ worded it from the record (views/errorwords.h), or null.
const FW = F.words;
// The cells of pass 1's stack a message is about, by the facts of its step.
function explainPass1(f, sentence) {
  const i = f.step, a = T[i], stack = stackAfter(i);
  const sf = stepRow(i), top = stack.length - 1;
  const settle = sf.settle >= 0 ? settlementAt(sf.settle) : null;
  const x = { step: i, mark: f.mark, words: sentence, cells: [] };
  if (f.kind === 'Error1' || (f.kind === 'Error4' && settle && settle.how === 'all')) {
    x.cells = [top];
  } else if (sf.search >= 0) {
    const s = searchAt(sf.search);
    if (f.kind === 'Error2' || (f.kind === 'Error4' && s.stopped === 'inside')) x.cells = [s.stop - 1, s.stop];
    else if (f.kind === 'Error3') x.cells = [0];
    else if (f.kind === 'Error4') for (let j = s.start; j <= s.end; j++) x.cells.push(j);
  }
  return a ? x : null;
}

// The token a message of pass 2 is about: where it stopped, or the bad character it met again.
function explainPass2(f, sentence) {
  const x = { mark: f.mark !== undefined ? f.mark : pass2Last, words: sentence };
  if (f.accepted) x.accepted = f.accepted;
  const bad = badAfter(x.mark);
  if (bad) x.mark = bad.mark;
  return x;
}

const BAD = /^Nedopustimiy simvol v stroke (\d+)/;
function explainAll() {
  const badSeen = { 1: 0, 2: 0 };
  return D.outcome.messages.map((m, k) => {
    let x = null;
    if (BAD.test(m.text) && (m.pass === 1 || m.pass === 2)) {
      const mi = badMarks[badSeen[m.pass]++];
      if (mi !== undefined) x = { mark: mi, bad: true, words: badWords(mi, m.pass) };
    } else if (FW[k] && m.pass === 1 && FM[k]) x = explainPass1(FM[k], words(FW[k]));
    else if (FW[k] && m.pass === 2 && FM[k]) x = explainPass2(FM[k], words(FW[k]));
    if (x && x.mark >= 0) markToken(x.mark, Boolean(x.bad));
    return x;
  });
}
// A fresh copy of an explanation's words: one sentence may be shown in more than one place.
export const wordsOf = (x) => x.words.map((w) => (w instanceof Node ? w.cloneNode(true) : w));
let explained = null;
export const explanations = () => explained || (explained = explainAll());

// The line of a mark with its token marked and a caret under it, as a compiler prints it.
export function snippet(mi, bad) {
  const m = SM[mi], n = m[1], text = D.source.lines[n - 1] || '', from = m[2] - 1;
  const caret = ' '.repeat(Math.max(0, from)) + '^'.repeat(Math.max(1, m[3]));
  const gutter = String(n).padStart(5) + ' | ';
  return el('pre', { class: 'snippet', 'data-line': String(n), 'data-column': String(m[2]) },
    el('span', { class: 'gutter', text: gutter }), text.slice(0, from),
    el('mark', { class: 'tok' + (bad ? ' bad' : ''), text: text.substr(from, m[3]) }), text.slice(from + m[3]), '\n',
    el('span', { class: 'gutter', text: ' '.repeat(gutter.length) }), el('span', { class: 'caret', text: caret }));
}
