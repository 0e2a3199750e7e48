// The scanner's whole stream (scan.marks), the marks pass 1 and pass 2 read, and the tokens that
// messages are about, marked in their source lines.
import { el } from './dom.js';
import { D, C, sym, isKeyword, isNonterminal } from './data.js';
import { say, sayText, code } from './catalog.js';

// D.scan.marks: [code, line, column, length, lexeme] for every lexeme of the whole text, also
// past where pass 2 stopped. Pass 1 reads every mark in order, a bad character's (code 0) too:
// the scanner gives no lexeme for it and leaves the one before it in place.
export const S = D.scan || { total: 0, cut: false, stop: 0, marks: [] };
export const SM = S.marks;
export const inputMarks = SM.map((m, i) => i);
export const badMarks = [];
SM.forEach((m, i) => { if (m[0] === 0) badMarks.push(i); });
// What the scanner and the passes did with each bad character (D.badchars), by its mark.
export const badAt = new Map((D.badchars || []).map(([mark, taken, lexeme, first, last, pass2]) =>
  [mark, { mark: mark, code: taken, lexeme: lexeme, first: first, last: last, pass2: pass2 }]));
// The lexeme a bad character left in place, in words.
export function leftWords(b) {
  return b.lexeme >= 0 ? [code(markText(b.lexeme))] : say('badchar.start');
}
// Where pass 2 stopped reading: the mark of the last lexeme it read, or -1 when it read them all.
export const pass2Last = (() => {
  if (S.stop >= S.total) return -1;
  for (let i = Math.min(S.stop, SM.length) - 1; i >= 0; i--) if (SM[i][4] >= 0) return i;
  return -1;
})();
// A mark's own text, as it stands in its line.
export function markText(i) {
  const m = SM[i];
  const line = m ? D.source.lines[m[1] - 1] : undefined;
  return line !== undefined && m[2] > 0 ? line.substr(m[2] - 1, m[3]) : '';
}
// What kind of symbol a code is, in words.
function kindWords(code) {
  if (code === C.identifier) return sayText('kind.identifier');
  if (code === C.number) return sayText('kind.number');
  if (isKeyword(code)) return sayText('kind.keyword');
  if (isNonterminal(code)) return sayText('kind.nonterminal');
  return '';
}
// "the identifier `c`": a code named by its kind and, when it has a mark, by its own text.
// At a bad character's mark the code is the lexeme before it, taken again: never the
// character's own text.
export function codeWords(code, markIndex) {
  if (code === C.end || code === null || code === undefined) return say('code.end');
  if (badAt.has(markIndex)) {
    const b = badAt.get(markIndex);
    return say('input.badchar', { code: el('code', { text: sym(code) }), char: el('code', { text: markText(markIndex) }), before: leftWords(b) });
  }
  const text = markIndex !== undefined && markIndex >= 0 ? markText(markIndex) : '';
  const kind = kindWords(code);
  if (isNonterminal(code)) return [kind + ' ', el('code', { text: sym(code) })];
  if (!kind) return [el('code', { text: sym(code) })];
  return [kind + ' ', el('code', { text: text || sym(code) })];
}
// The mark of the last lexeme of code `code` that pass 2 read on `line` (else its last one).
export function pass2Mark(code, line) {
  const end = pass2Last >= 0 ? pass2Last : SM.length - 1;
  for (let i = end; i >= 0 && SM[i][1] >= line; i--) {
    if (SM[i][0] === code && SM[i][1] === line && SM[i][4] >= 0) return i;
  }
  return end;
}
// The marks that messages point at, by source line: [{ column, length, bad }].
const tokenMarks = new Map();
export function markToken(i, bad) {
  const m = SM[i];
  if (!m || m[2] <= 0) return;
  if (!tokenMarks.has(m[1])) tokenMarks.set(m[1], []);
  const list = tokenMarks.get(m[1]);
  if (!list.some((x) => x.column === m[2])) list.push({ column: m[2], length: m[3], bad: bad });
}
// A source line's text with its marked tokens wrapped in <mark>.
export function markedLine(n) {
  const text = D.source.lines[n - 1] || '';
  const marks = (tokenMarks.get(n) || []).slice().sort((a, b) => a.column - b.column);
  if (!marks.length) return [text || ' '];
  const out = [];
  let at = 0;
  for (const x of marks) {
    const from = x.column - 1;
    if (from < at) continue;
    out.push(text.slice(at, from), el('mark', { class: 'tok' + (x.bad ? ' bad' : ''), text: text.substr(from, x.length) || ' ' }));
    at = from + x.length;
  }
  out.push(text.slice(at));
  return out;
}
