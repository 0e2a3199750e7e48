// An exercise page (ctrans --html FILE --exercise): a note of what it is, and for paper an
// exercise sheet with the steps and cells to fill in blank, then the answer key on pages of its
// own at the end. Both are made from the data when the page is printed, and gone after.
import { el, fmt } from './dom.js';
import { D, sym, GLYPH, refName, ident } from './data.js';
import { T, stackAfter } from './trace.js';
import { sayText } from './catalog.js';
import { exercise } from './predict.js';
import { relationKind } from './predict1.js';
import { triadText } from './predict2.js';
import { asmGroups, groupWhatText } from './predictasm.js';

export const SHEET_ROWS = 400;  // each table of the sheet holds at most this many rows

function table(id, heads, count, row) {
  const n = Math.min(count, SHEET_ROWS);
  const t = el('table', { class: 'sheet-table', 'data-table': id },
    el('tr', {}, ...heads.map((h) => el('th', { text: sayText('sheet.col.' + h) }))));
  for (let i = 0; i < n; i++) t.append(el('tr', {}, ...row(i).map((c) => el('td', { class: c === '' ? 'blank' : '', text: c }))));
  const out = [t];
  if (n < count) out.push(el('p', { class: 'sheet-cut', text: sayText('sheet.cut', { shown: fmt(n), count: fmt(count) }) }));
  return out;
}
const STACK_TOP = 12;  // the answer key gives this many cells of a stack, from the top
const stackText = (s) => (s.length > STACK_TOP ? '\u2026 ' : '') + s.slice(-STACK_TOP).map(sym).join(' ');
const actionText = (a) => (a[3] === 'reduce' ? sayText('predict1.rule', { rule: a[4] }) : a[3]);
const relText = (a) => (a[2] === null ? '\u2014' : sayText('predict1.rel.' + relationKind(a[2])) + (GLYPH[a[2]] ? ' ' + GLYPH[a[2]] : ''));
// The grammar's tables, for the key: the matrix (its blank form is the Relations section itself,
// covered while its exercise is on) and the LU and RU sets.
function tableParts(part) {
  const n = D.symbols.length;
  const m = el('table', { class: 'sheet-table sheet-matrix', 'data-table': 'matrix' },
    el('tr', {}, el('th'), ...D.symbols.map((s) => el('th', { class: 'col', text: s.name }))));
  for (let r = 0; r < n; r++) {
    m.append(el('tr', {}, el('th', { text: D.symbols[r].name }), ...D.matrix[r].map((v) => el('td', { text: GLYPH[v] || '' }))));
  }
  part('matrix', m);
  part('sets', ...table('sets', ['nonterminal', 'lu', 'ru'], D.grammar.sets.length, (k) => {
    const s = D.grammar.sets[k];
    return [sym(s.nt), s.lu.map(sym).join(' '), s.ru.map(sym).join(' ')];
  }));
}
// The sheet's parts, blank (answers false) or filled in (answers true).
function parts(answers) {
  const out = [];
  const part = (key, ...kids) => out.push(el('div', { class: 'sheet-part', 'data-part': key }, el('h3', { text: sayText('sheet.' + key) }), ...kids));
  if (answers) tableParts(part);
  if (T.length) {
    let stack = null;
    part('pass1', ...table('pass1', ['step', 'input', 'relation', 'action', 'stack'], T.length, (i) => {
      const a = T[i];
      if (answers) { stack = stack && i ? stack : stackAfter(i); stack.length = Math.min(stack.length, a[5]); stack.push(...a[6]); }
      return [String(i + 1), a[1] === null ? sym(null) : sym(a[1]), answers ? relText(a) : '', answers ? actionText(a) : '',
        answers ? stackText(stack) : ''];
    }));
  }
  const P = D.postfix.entries;
  if (P.length) part('pass2', ...table('postfix', ['entry', 'line', 'names'], P.length, (i) => [String(i + 1), P[i][2] ? String(P[i][2]) : '',
    answers ? refName(P[i][0], P[i][1]) : '']));
  if (D.triads.length) part('triads', ...table('triads', ['number', 'line', 'triad'], D.triads.length, (k) => [String(k),
    D.triads[k][4] ? String(D.triads[k][4]) : '', answers ? triadText(D.triads[k], false) : '']));
  if (asmGroups.length) {
    const rows = asmGroups.flatMap((g) => D.asm.lines.slice(g.from, g.to).map((x, j) => [j || !x[1] ? '' : String(x[1]),
      j ? '' : groupWhatText(g), answers ? x[0] : '']));
    part('asm', ...table('asm', ['line', 'made', 'asm'], rows.length, (i) => rows[i].map((c, k) => (k < 2 && c === '' ? ' ' : c))));
  }
  const X = D.execution;
  if (X && X.steps.length) {
    part('execution', ...table('execution', ['step', 'line', 'variable', 'value', 'output'], X.steps.length, (k) => {
      const s = X.steps[k];
      return [String(k + 1), s[1] ? String(s[1]) : '', s[3] >= 0 ? ident(s[3]) : ' ', s[3] < 0 ? ' ' : answers ? String(s[5]) : '',
        s[7] > 0 ? (answers ? X.output.slice(s[6], s[6] + s[7]).trim() : '') : ' '];
    }));
  }
  return out;
}

function makeSheet() {
  const main = document.getElementById('main');
  main.append(
    el('section', { id: 'exercise-sheet', class: 'sheet' }, el('h2', { text: sayText('sheet.head') }),
      el('p', { class: 'what', text: sayText('sheet.what', { name: D.source.name }) }), ...parts(false)),
    el('section', { id: 'answer-key', class: 'sheet' }, el('h2', { text: sayText('sheet.key') }),
      el('p', { class: 'what', text: sayText('sheet.keywhat') }), ...parts(true)));
}
function dropSheet() {
  for (const id of ['exercise-sheet', 'answer-key']) { const s = document.getElementById(id); if (s) s.remove(); }
}
// On an exercise page, the sheet and the key while it is printed (print.js calls it).
export function printSheet(on) {
  if (!exercise) return;
  dropSheet();
  if (on) makeSheet();
}

// On an exercise page: its note at the top.
export function drawExercise() {
  if (!exercise) return;
  document.body.classList.add('exercise');
  document.getElementById('main').prepend(el('p', { id: 'exercise-note', class: 'exercise-note', text: sayText('exercise.note') }));
}
