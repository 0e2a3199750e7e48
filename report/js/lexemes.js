// Section 3, the lexemes: the four tables and the lexeme stream.
import { el, body, fmt, plural } from './dom.js';
import { D, C, L, delimiterText, refName, sym } from './data.js';
import { S, SM, pass2Last, markText, badAt } from './scan.js';
import { say, sayText, sayCountText } from './catalog.js';
import { cutNote } from './cut.js';
import { List, listNamed } from './list.js';
import { selectLine, pickLine } from './select.js';
import { state } from './state.js';

export function drawLexemes() {
  const b = body('lexemes');
  const grid = el('div', { class: 'tables4' });
  const card = (title, list) => el('div', { class: 'card' }, el('h3', { text: title }), list.box);
  grid.append(
    card(sayText('tab1.head'), new List({ name: 'tab1', follows: true, rowClass: (i) => usesRow(1, i), count: L.keywords.length, columns: '3em 4em 1fr',
      heads: [sayText('col.row'), sayText('col.code'), sayText('col.word')], height: '16em',
      cells: (i) => [String(i), String(C.keywords[0] + i), L.keywords[i]] })),
    card(sayText('tab2.head'), new List({ name: 'tab2', follows: true, rowClass: (i) => usesRow(2, i), count: L.delimiters.length,
      columns: '3em 5em 1fr', heads: [sayText('col.row'), sayText('col.name'), sayText('col.standsfor')], height: '16em',
      cells: (i) => [String(i), L.delimiters[i].name, delimiterText(i)] })),
    card(sayText('tab3.head'), new List({ name: 'tab3', follows: true, rowClass: (i) => usesRow(3, i), count: L.identifiers.length,
      columns: '3em minmax(3em, 1fr) 3.5em 5em', heads: [sayText('col.row'), sayText('col.name'), sayText('col.value'), sayText('col.function')], height: '16em',
      cells: (i) => [String(i), L.identifiers[i].name, String(L.identifiers[i].value),
        L.identifiers[i].isfunc === 1 ? sayText('tab3.isfunc') : ''] })),
    card(sayText('tab4.head'), new List({ name: 'tab4', follows: true, rowClass: (i) => usesRow(4, i), count: L.numbers.length, columns: '3em 1fr',
      heads: [sayText('col.row'), sayText('col.value')], height: '16em', cells: (i) => [String(i), String(L.numbers[i])] })));
  b.append(grid);
  const stopped = S.stop < S.total;
  const stream = new List({
    name: 'stream', count: SM.length, columns: '5em 8em 5em 1fr 4em',
    heads: [sayText('col.number'), sayText('col.table'), sayText('col.index'), sayText('col.text'), sayText('col.line')], height: '24em',
    line: (i) => SM[i][1],
    rowClass: (i) => {
      const m = SM[i];
      if (m[0] === 0) return 'bad';
      if (m[4] < 0) return (i >= S.stop ? 'unread' : 'joined') + (stopped && i === S.stop ? ' stop' : '');
      return '';
    },
    cells: (i) => {
      const m = SM[i], n = m[4], e = n >= 0 ? L.stream[n] : null;
      if (!e) {
        const bad = badAt.get(i);
        const what = sayText(m[0] === 0 ? 'stream.badchar' : i >= S.stop ? 'stream.unread' : 'stream.joined');
        const title = bad ? sayText('stream.bad', { code: sym(bad.code) }) : what;
        return ['', el('span', { class: 'what-mark', text: what, title: title }), '', el('code', { text: markText(i) || ' ' }), String(m[1])];
      }
      return [el('span', { text: String(n), 'data-lexeme': String(n) }),
        D.tables.stream[e[0]] ? e[0] + ' ' + sayText('table.stream.' + D.tables.stream[e[0]]) : String(e[0]), String(e[1]),
        el('code', { text: e[0] === 2 ? L.streamtext[e[1]] || '?' + e[1] : refName(e[0], e[1]) }),
        String(e[2])];
    },
  });
  stream.onPick = pickLine(stream);
  const streamNote = cutNote(S, sayText('cut.lexemes'));
  if (streamNote) b.append(streamNote);
  b.append(el('h3', { text: sayCountText('stream.head', S.total) }),
    el('p', { class: 'hint', text: sayText('stream.hint') }));
  if (stopped) {
    const m = SM[pass2Last];
    b.append(el('p', { id: 'stream-stop', class: 'stop-note', 'data-stop': String(S.stop) },
      el('strong', { text: sayText('stream.stop.head') }), ...say('stream.stop', { number: m ? fmt(m[4]) : '?', line: m ? m[1] : '?',
        lexeme: m ? el('code', { text: markText(pass2Last) }) : '?' })));
  }
  b.append(stream.box);
}
// Shows the stream row of mark i, with its line selected.
export function showMark(i) {
  const streamList = listNamed('stream');
  if (!streamList || i < 0 || i >= SM.length) return;
  selectLine(SM[i][1]);
  document.getElementById('lexemes').scrollIntoView({ block: 'start' });
  streamList.box.scrollIntoView({ block: 'nearest' });
  streamList.reveal(i);
}
// The rows of the four tables that the selected line's lexemes name.
let usedKey = -1, usedRows = new Set();
function usesRow(table, row) {
  if (usedKey !== state.line) {
    usedKey = state.line;
    usedRows = new Set();
    for (const e of L.stream) {
      if (e[2] !== state.line) continue;
      if (e[0] === 1) usedRows.add('1:' + (e[1] - C.keywords[0]));
      else if (e[0] === 2 && L.streamtext[e[1]] === delimiterText(e[1])) usedRows.add('2:' + e[1]);
      else usedRows.add(e[0] + ':' + e[1]);
    }
  }
  return usedRows.has(table + ':' + row) ? 'uses' : '';
}

