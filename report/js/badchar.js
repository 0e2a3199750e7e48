// What the scanner and each pass did with a bad character, worded from D.badchars (C++ found it
// in the record): the scanner gives no lexeme for it and leaves the one before it in place, so
// the pass reading there takes that lexeme once more.
import { SM, badAt, markText, leftWords } from './scan.js';
import { sym } from './data.js';
import { T, inputMark } from './trace.js';
import { say, code } from './catalog.js';

// The sentence under the box message of `pass` (1 or 2) about the bad character of mark `mi`.
export function badWords(mi, pass) {
  const b = badAt.get(mi), m = SM[mi];
  const char = code(markText(mi) || '?');
  if (!b) return say('badchar.scanner.short', { char: char, line: m[1], column: m[2] });
  const taken = code(sym(b.code));
  const words = say(b.lexeme >= 0 ? 'badchar.scanner' : 'badchar.scanner.start',
    { char: char, line: m[1], column: m[2], before: leftWords(b), code: taken });
  if (pass === 1 && b.first >= 0) {
    const a = T[b.last];
    const key = /^Error/.test(a[3]) ? 'badchar.pass1.error' : a[3] === 'shift' || a[3] === 'push' ? 'badchar.pass1.shift' : 'badchar.pass1';
    words.push(...say(key, { code: taken, step: b.last + 1, first: b.first + 1, error: a[3] }));
  } else if (pass === 2 && b.pass2) {
    words.push(...say('badchar.pass2', { code: taken }));
  }
  return words;
}
// The bad character pass 2 met right after the lexeme of mark `mi`, if it read that far.
export function badAfter(mi) {
  const b = mi >= 0 ? badAt.get(mi + 1) : undefined;
  return b && b.pass2 ? b : null;
}
// Beside the stepper's input at step i: at a bad character, that it is the lexeme before it again.
export function inputNote(i) {
  const mi = inputMark(i), b = badAt.get(mi);
  return b && T[i][1] !== null ? [' ', ...say('step.inbad', { char: code(markText(mi)) })] : [];
}
