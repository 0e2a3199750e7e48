// What each message means, in words. A message's own text stays as the run wrote it; this
// gives the sentence under it, the mark of the token it is about and, for pass 1, the step where
// it arose.
import { el } from './dom.js';
import { D, C, W, sym, relationOf } from './data.js';
import { S, SM, inputMarks, badMarks, pass2Last, markText, codeWords, pass2Mark, markToken } from './scan.js';
import { T, inputAt, stackAfter, errorStep, originsAfter } from './trace.js';

// Error2: going down from the top, the first two stacked symbols with no relation.
function unrelatedPair(stack) {
  for (let h = stack.length - 1; h >= 1; h--) {
    const v = relationOf(stack[h - 1], stack[h]);
    if (v === W.none) return [stack[h - 1], stack[h]];
    if (v === W.less) break;
  }
  return null;
}

function explainPass1(m) {
  if (errorStep < 0) return null;
  const a = T[errorStep], stack = stackAfter(errorStep), top = stack[stack.length - 1];
  const k = inputAt[errorStep], mi = k < inputMarks.length ? inputMarks[k] : -1;
  const input = codeWords(a[1], mi);
  const below = originsAfter(errorStep);
  const topWords = top === undefined ? ['nothing'] : codeWords(top, below[below.length - 1]);
  const x = { step: errorStep, mark: mi, words: [] };
  if (m.text === 'Error1') {
    x.words = ['Pass 1 found no relation between the top of its stack, ', ...topWords,
      ', and the next input, ', ...input, ': the matrix cell (', sym(top), ', ', sym(a[1]),
      ') is empty, so this symbol cannot follow there.'];
  } else if (m.text === 'Error2') {
    const p = unrelatedPair(stack);
    x.words = ['Looking down the stack for where the handle begins, pass 1 met ',
      ...(p ? [el('code', { text: sym(p[0]) }), ' right below ', el('code', { text: sym(p[1]) })] : ['two stacked symbols']),
      ' with no relation between them (an empty matrix cell), so no handle can be found. The input was ', ...input, '.'];
    x.pair = p;
  } else if (m.text === 'Error3') {
    x.words = ['Looking for where the handle begins, pass 1 went down past the bottom of its stack: no symbol in it ' +
      'stands in the relation less (\u22D6) to the one above it. The input was ', ...input, '.'];
    if (SM.length && SM[0][0] !== C.hash) {
      x.words.push(' This source does not start with ', el('code', { text: sym(C.hash) }),
        ': a program begins with it, and it is the bottom the search stops at.');
    }
  } else if (m.text === 'Error4') {
    x.words = ['Pass 1 found a handle (or a cell where all three relations hold) that no rule of the grammar ' +
      'has as its right side, so it cannot reduce. The input was ', ...input, '.'];
  } else return null;
  return x;
}

// Pass 2's messages, recognised by their fixed words; the numbers in them are lexeme codes.
const PASS2 = [
  [/^Ne sovpadaut lexsemi lex=(-?\d+) \S+ lx=(-?\d+) v stroke nst=(\d+)/, (g, mi) =>
    ['Pass 2 expected ', el('code', { text: sym(Number(g[2])) }), ' but found ', ...codeWords(Number(g[1]), mi), '.']],
  [/^Oshibka sintaksisa v stroke nst=(\d+)\. Lexsema lex=(-?\d+)/, (g, mi) =>
    ['Pass 2 expected a function (', el('code', { text: 'int' }), ', ', el('code', { text: 'void' }), ' or ',
      el('code', { text: 'main' }), ') at this point but found ', ...codeWords(Number(g[2]), mi), '.']],
  [/^stat nst=(\d+)/, (g, mi) =>
    ['Pass 2 expected a statement but found ', ...(mi >= 0 ? codeWords(SM[mi][0], mi) : ['nothing']), '.']],
  [/^Nedopustimiy vyzov funkcii v stroke nst=(\d+)/, () =>
    ['A function call may stand only alone on the right of ', el('code', { text: '=' }),
      ' (as in ', el('code', { text: 'x = f ( a ) ;' }), '); here it is part of an expression or a statement of its own.']],
  [/^Slishkom glubokaya vlozhennost v stroke nst=(\d+)/, () =>
    ['Expressions or blocks nest too deeply here for pass 2, which stops reading.']],
];
function codeOf(g) {
  const lex = /lex=(-?\d+)/.exec(g[0]);
  return lex ? Number(lex[1]) : null;
}
function explainPass2(m) {
  for (const [re, words] of PASS2) {
    const g = re.exec(m.text);
    if (!g) continue;
    const code = codeOf(g);
    const mi = code !== null ? pass2Mark(code, m.line) : pass2Last;
    const x = { mark: mi, words: words(g, mi) };
    // A bad character yields no lexeme: the one before it was still pass 2's current one.
    if (mi >= 0 && mi + 1 < SM.length && SM[mi + 1][0] === 0 && S.stop > mi) {
      x.words.push(' (The bad character after it gave no lexeme, so it was still the current one.)');
    }
    return x;
  }
  return null;
}

const BAD = /^Nedopustimiy simvol v stroke (\d+)/;
function explainAll() {
  const badSeen = { 1: 0, 2: 0 };
  return D.outcome.messages.map((m) => {
    let x = null;
    if (BAD.test(m.text) && (m.pass === 1 || m.pass === 2)) {
      const mi = badMarks[badSeen[m.pass]++];
      if (mi !== undefined) {
        x = { mark: mi, bad: true, words: ['The scanner met ', el('code', { text: markText(mi) || '?' }),
          ', a character the language does not have (line ' + SM[mi][1] + ', column ' + SM[mi][2] +
          '); it yields no lexeme and is passed over.'] };
      }
    } else if (m.pass === 1) x = explainPass1(m);
    else if (m.pass === 2) x = explainPass2(m);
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
