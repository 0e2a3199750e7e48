// What each message means, in words. A message's own text stays as the run wrote it; this
// gives the sentence under it, the mark of the token it is about and, for pass 1, the step where
// it arose.
import { el } from './dom.js';
import { D, C, GLYPH, sym, relName, relationOf } from './data.js';
import { SM, badMarks, pass2Last, markText, codeWords, markToken } from './scan.js';
import { T, stackAfter, originsAfter } from './trace.js';
import { EN, say, orList } from './catalog.js';
import { stepRow, searchAt, settlementAt } from './facts.js';
import { badWords, badAfter } from './badchar.js';

// The facts of each message (D.facts.messages, one per message: C++ found them in the record).
export const F = D.facts;
const FM = F.messages;
const code = (c) => el('code', { text: sym(c) });
const cellWords = (stack, origins, j) => codeWords(stack[j], origins[j]);

function explainPass1(m, f) {
  const i = f.step, a = T[i], stack = stackAfter(i), origins = originsAfter(i);
  const sf = stepRow(i), top = stack.length - 1;
  const input = codeWords(a[1], f.mark);
  const x = { step: i, mark: f.mark, words: [] };
  const topWords = top >= 0 ? cellWords(stack, origins, top) : ['nothing'];
  const settle = sf.settle >= 0 ? settlementAt(sf.settle) : null;
  if (f.kind === 'Error1') {
    x.words = say('error1', { top: topWords, input: input, row: sym(sf.left), col: sym(a[1]) });
    x.cells = [top];
  } else if (f.kind === 'Error4' && settle && settle.how === 'all') {
    x.words = say('error4.all', { top: topWords, input: input, row: sym(sf.left), col: sym(a[1]),
      relations: relName(settle.value) + ' (' + GLYPH[settle.value] + ')' });
    x.cells = [top];
  } else if (sf.search >= 0) {
    const s = searchAt(sf.search);
    const at = (j) => cellWords(stack, origins, j);
    if (f.kind === 'Error2') {
      x.words = say('error2', { below: code(stack[s.stop - 1]), above: code(stack[s.stop]), input: input });
      x.cells = [s.stop - 1, s.stop];
    } else if (f.kind === 'Error3') {
      x.words = say('error3', { top: at(top), input: input });
      if (!f.hash) x.words.push(...say('error3.nohash', { hash: code(C.hash) }));
      x.cells = [0];
    } else if (f.kind === 'Error4' && s.stopped === 'inside') {
      const v = relationOf(stack[s.stop - 1], stack[s.stop]);
      x.words = say('error4.inside', { below: code(stack[s.stop - 1]), above: code(stack[s.stop]),
        relation: relName(v) + ' (' + (GLYPH[v] || '') + ')', input: input });
      x.cells = [s.stop - 1, s.stop];
    } else if (f.kind === 'Error4') {
      x.words = say('error4.norule', { handle: el('code', { text: stack.slice(s.start, s.end + 1).map(sym).join(' ') }),
        stop: code(stack[s.stop]), input: input });
      x.cells = [];
      for (let j = s.start; j <= s.end; j++) x.cells.push(j);
    }
  }
  return x.words.length ? x : null;
}

// A lexeme code as pass 2's expectation names it.
function expected(c) {
  if (c === C.identifier) return say('code.identifier');
  if (c === C.number) return say('code.number');
  if (c === C.end) return say('code.end');
  return [code(c)];
}
// What pass 2 was reading, innermost first: "an assignment (line 4) in the body of main (line 2)".
function one(r) {
  if (r.what === 'body' || r.what === 'parameters') return say('reading.' + r.what + '.alone', { line: r.line });
  if (r.what === 'function') return say(r.name ? 'reading.function' : 'reading.function.none', { name: el('code', { text: r.name }), line: r.line });
  if (r.what === 'statement') {
    const key = 'reading.statement.' + r.code;
    return say(EN[key] ? key : 'reading.statement', { line: r.line });
  }
  return say('reading.' + r.what, { line: r.line, name: el('code', { text: r.name }) });
}
function owned(r, owner) {
  if (r.what === 'body' && owner.what === 'statement') return say('reading.body.if', { owner: one(owner) });
  return say('reading.' + r.what, { owner: one(owner) });
}
export function readingWords(within) {
  const parts = [];
  for (let i = within.length - 1; i >= 0; i--) {
    const r = within[i];
    if ((r.what === 'body' || r.what === 'parameters') && i > 0) { parts.push(owned(r, within[i - 1])); i--; }
    else parts.push(one(r));
  }
  const shown = parts.length > 3 ? [parts[0], parts[1], parts[parts.length - 1]] : parts;
  let words = shown[0];
  for (let k = 1; k < shown.length; k++) words = say('reading.in', { inner: words, outer: shown[k] });
  return words;
}
function explainPass2(m, f) {
  const x = { mark: f.mark !== undefined ? f.mark : pass2Last, words: [] };
  if (f.kind === 'expect' || f.kind === 'program' || f.kind === 'statement') {
    x.words = say('pass2.expect', { accepted: orList(f.accepted.map(expected)),
      found: f.found === C.end ? say('code.end') : codeWords(f.found, f.mark) });
    if (f.within.length) x.words.push(...say('pass2.reading', { reading: readingWords(f.within) }));
    if (f.kind === 'program' && f.ended) {
      x.words.push(...say('pass2.ended', { owner: owned({ what: 'body' }, f.ended), line: f.endline }));
    }
    x.accepted = f.accepted;
  } else if (f.kind === 'call') {
    x.words = say('pass2.call', { eq: el('code', { text: '=' }), example: el('code', { text: 'x = f ( a ) ;' }) });
  } else if (f.kind === 'nesting') {
    x.words = say('pass2.nesting');
  } else return null;
  // A bad character yields no lexeme: pass 2 met the one before it again there.
  const bad = badAfter(x.mark);
  if (bad) {
    x.words.push(...say('pass2.still', { char: el('code', { text: markText(bad.mark) }) }));
    x.mark = bad.mark;
  }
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
    } else if (m.pass === 1 && FM[k]) x = explainPass1(m, FM[k]);
    else if (m.pass === 2 && FM[k]) x = explainPass2(m, FM[k]);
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
