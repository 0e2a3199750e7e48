// Section 8, the assembly: asm.asm's lines, alone or interleaved with the source as the listing.
import { el, body } from './dom.js';
import { D } from './data.js';
import { cutNote } from './cut.js';
import { List, ROW } from './list.js';
import { pickLine } from './select.js';
import { state } from './state.js';
import { sayText } from './catalog.js';
import { notePanel } from './notes.js';
import { asmPredict } from './predictasm.js';

// The listing as ctrans writes it (--listing): asm.asm's lines with the record's comment lines
// ("; N: TEXT") before the first line of each source line.
function interleaved() {
  const out = [], comments = D.asm.comments || [];
  let c = 0;
  D.asm.lines.forEach(([text, line], k) => {
    for (; c < comments.length && comments[c][0] === k; c++) {
      out.push({ comment: true, text: comments[c][1], line: line });
    }
    out.push({ comment: false, text: text, line: line, number: k + 1 });
  });
  return out;
}
export function drawAssembly() {
  const b = body('assembly');
  const note = cutNote(D.asm, sayText('cut.asm'));
  if (note) b.append(note);
  if (!D.asm.lines.length) {
    b.append(el('p', { id: 'no-asm', class: 'hint', text: sayText(D.outcome.translated ? 'asm.empty' : 'asm.none') }));
    return;
  }
  const predict = asmPredict();
  const plain = D.asm.lines.map(([text, line], k) => ({ comment: false, text: text, line: line, number: k + 1 }));
  let mixed = null, rows = plain;
  const list = new List({
    name: 'asm', count: rows.length, columns: '4.5em 1fr 4em', heads: [sayText('col.line'), 'asm.asm', sayText('col.source')],
    cls: 'code-list', height: '30em',
    line: (i) => rows[i].line,
    rowClass: (i) => (rows[i].comment ? 'comment' : ''),
    cells: (i) => (!rows[i].comment && predict.hidden(rows[i].number - 1) ? [String(rows[i].number), el('code', { text: ' ' }), '']  // not predicted yet
      : [rows[i].comment ? '' : String(rows[i].number), el('code', { text: rows[i].text || ' ' }), rows[i].line && !rows[i].comment ? String(rows[i].line) : '']),
  });
  list.onPick = pickLine(list);
  const setMode = (mode) => {
    if (mode === 'interleaved' && !mixed) mixed = interleaved();
    rows = mode === 'interleaved' ? mixed : plain;
    list.count = rows.length;
    list.firsts = null;
    list.spacer.style.height = rows.length * ROW + 'px';
    list.box.dataset.mode = mode;
    document.getElementById('asm-plain').setAttribute('aria-pressed', String(mode === 'plain'));
    document.getElementById('asm-interleaved').setAttribute('aria-pressed', String(mode === 'interleaved'));
    const first = state.line ? list.firstOfLine(state.line) : -1;
    if (first >= 0) list.reveal(first); else list.redraw();
  };
  b.append(el('div', { class: 'controls toggle', role: 'group', 'aria-label': sayText('asm.view') },
    el('button', { id: 'asm-plain', type: 'button', 'aria-pressed': 'true', text: 'asm.asm', onclick: () => setMode('plain') }),
    el('button', { id: 'asm-interleaved', type: 'button', 'aria-pressed': 'false', text: sayText('asm.interleaved'), onclick: () => setMode('interleaved') })),
  predict.bar, predict.panel, list.box, notePanel(list, 'asm', (i) => (rows[i].comment ? -1 : rows[i].number - 1),
    (i) => !rows[i].comment && predict.hidden(rows[i].number - 1)));
  list.box.dataset.mode = 'plain';
}

