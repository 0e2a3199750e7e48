// Section 7, pass 2: its messages, the postfix stream, the triads and the temporaries.
import { el, body, fill, fmt, plural } from './dom.js';
import { D, L, refName, streamText, TABLE_KIND } from './data.js';
import { S, SM, pass2Last, markText } from './scan.js';
import { explanations, wordsOf, snippet } from './explain.js';
import { cutNote } from './cut.js';
import { List, listNamed } from './list.js';
import { pickLine } from './select.js';
import { showMark } from './lexemes.js';
import { say, sayText, sayCountText } from './catalog.js';
import { notePanel } from './notes.js';
import { pass2Predict } from './predict2.js';

// Pass 2's messages where they arose: the lexeme it had read, and where its stream stops.
function pass2Messages() {
  const said = explanations(), out = [];
  D.outcome.messages.forEach((m, k) => {
    if (m.pass !== 2) return;
    const x = said[k];
    out.push(el('div', { class: 'explain pass2-message', 'data-line': String(m.line || 0) },
      el('p', { class: 'why' }, el('code', { text: m.text }), ' \u2014 line ' + m.line + (x ? ': ' : '')), ...(x ? [el('p', { class: 'why' }, ...wordsOf(x))] : []),
      ...(x && x.mark >= 0 && SM[x.mark][2] > 0 ? [snippet(x.mark, x.bad)] : [])));
  });
  if (pass2Last >= 0) {
    const P = D.postfix.entries, m = SM[pass2Last];
    out.push(el('p', { id: 'pass2-stop', class: 'stop-note' }, el('strong', { text: sayText('pass2.stop.head') }),
      ...say('pass2.stop', { lexeme: el('code', { text: markText(pass2Last) }), line: m[1], number: fmt(m[4]), total: fmt(S.total),
        entries: fmt(D.postfix.total) }), ' ',
      el('a', { href: '#pass2', class: 'jump-link', text: sayText('pass2.stop.last'), onclick: (ev) => { ev.preventDefault();
        const list = listNamed('postfix'); if (list && P.length) list.reveal(P.length - 1); } }), ' \u00B7 ',
      el('a', { href: '#lexemes', text: sayText('pass2.stop.where'), onclick: (ev) => { ev.preventDefault(); showMark(pass2Last); } })));
  }
  return out;
}
export function drawPass2() {
  const b = body('pass2'), P = D.postfix.entries;
  const predict = pass2Predict();
  const note = cutNote(D.postfix, sayText('cut.postfix'));
  if (note) b.append(note);
  b.append(...pass2Messages());
  const postfix = new List({
    name: 'postfix', count: P.length, columns: '4.5em 6.5em 3.5em 6em minmax(8em, 1fr) 4em',
    heads: [sayText('col.entry'), sayText('col.kind'), sayText('col.table'), sayText('col.index'), sayText('col.names'), sayText('col.line')], height: '26em',
    line: (i) => P[i][2],
    rowClass: (i) => (predict.hidden('postfix', i) ? 'blank' : 'k-' + (TABLE_KIND[P[i][0]] || 'x')),
    cells: (i) => {
      const e = P[i];
      if (predict.hidden('postfix', i)) return [String(i + 1), '', '', '', '', ''];  // not predicted yet
      const name = e[0] === 0 ? el('a', { href: '#pass2', class: 'jump-link', 'data-target': String(e[1]), text: refName(0, e[1]) })
        : el('code', { text: refName(e[0], e[1]) });
      const idx = e[0] === 2 && L.delimiters[e[1]] ? e[1] + ' ' + L.delimiters[e[1]].name : String(e[1]);
      return [String(i + 1), TABLE_KIND[e[0]] ? sayText('table.postfix.' + TABLE_KIND[e[0]]) : '', String(e[0]), idx, name, e[2] ? String(e[2]) : ''];
    },
  });
  postfix.onPick = (i, ev) => {
    const a = ev.target.closest('.jump-link');
    if (a) { ev.preventDefault(); const t = Number(a.dataset.target) - 1; if (t >= 0 && t < P.length) postfix.reveal(t); return; }
    pickLine(postfix)(i);
  };
  const left = el('div', {}, el('h3', { text: sayCountText('postfix.head', D.postfix.total) }),
    el('p', { class: 'hint', text: sayText('postfix.hint') }), postfix.box,
    notePanel(postfix, 'postfix', undefined, (i) => predict.hidden('postfix', i)));
  const tri = D.triads;
  const triads = new List({
    name: 'triads', count: tri.length, columns: '3em minmax(10em, 1fr) 11em 4em',
    heads: [sayText('col.number'), sayText('col.triad'), sayText('col.lexemenumbers'), sayText('col.line')], height: '14em',
    line: (i) => tri[i][4],
    cells: (i) => {
      const t = tri[i];
      if (predict.hidden('triads', i)) return [String(i), '', '', ''];
      return [String(i), el('code', { text: streamText(t[0]) + ' = ' + streamText(t[1]) + ' ' + streamText(t[2]) + ' ' + streamText(t[3]) }),
        t.slice(0, 4).join(', '), t[4] ? String(t[4]) : ''];
    },
  });
  triads.onPick = pickLine(triads);
  // Up to a line of chips; more go into a list that keeps only its visible rows.
  const TEMP_CHIPS = 40;
  const temps = D.temps.length <= TEMP_CHIPS
    ? fill(el('p', { class: 'chips', id: 'temps' }),
      D.temps.length ? D.temps.flatMap((t) => [el('span', { class: 'sym temp', text: t }), ' ']) : [sayText('temps.none')])
    : el('div', { id: 'temps' }, new List({ name: 'temps', count: D.temps.length, columns: '6em 1fr', heads: [sayText('col.number'), sayText('col.temporary')],
      height: '12em', cells: (i) => [fmt(i + 1), el('code', { text: D.temps[i] })] }).box);
  const right = el('div', {}, el('h3', { text: sayText('triads.head', { count: tri.length }) }),
    el('p', { class: 'hint', text: sayText('triads.hint') }), triads.box,
    notePanel(triads, 'triads', undefined, (i) => predict.hidden('triads', i)),
    el('h3', { text: sayText('temps.head', { count: D.temps.length }) }), temps);
  if (P.length) b.append(predict.bar, predict.panel);
  b.append(el('div', { class: 'two wide-left' }, left, right));
}

