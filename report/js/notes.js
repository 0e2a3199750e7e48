// The note of every postfix entry, triad and asm line (D.notes, report/DATA.md): worded from its
// catalog key and parameters, and shown under its list for the row the pointer is on, else for
// the row last picked.
import { el } from './dom.js';
import { D } from './data.js';
import { say, code } from './catalog.js';

const N = D.notes || { keys: [], postfix: [], triads: [], asm: [] };
const NAMES = (D.lexemes && D.lexemes.identifiers) || [];

// The line of row i of a list, where a note leaves it out.
function ownLine(list, i) {
  const row = list === 'postfix' ? D.postfix.entries[i] : list === 'triads' ? D.triads[i] : null;
  return row ? row[row.length - 1] : 0;
}
// A parameter given by number, by its kind (report/DATA.md, "notes"): a name, a statement, a
// condition, a triad's expression or text; else the number itself.
function looked(kind, v) {
  switch (kind) {
    case 'n': return code(NAMES[v] ? NAMES[v].name : '');
    case 'm': return typeof v === 'string' ? code(v) : looked('n', v);
    case 'r': return code(N.registers[v]);
    case 's': return code(N.statements[v]);
    case 'c': return code(N.conditions[v]);
    case 'e': case 'E': return code(N.exprs[v]);
    case 't': case 'T': return code(N.triadtexts[v]);
    default: return v;
  }
}
// A note's words: its key's sentence, each parameter a number, code, or a note of its own, or
// left out of the note and taken from its row (list, i) or from the parameter before.
function word(note, list, i) {
  const [key, names, kinds] = N.keys[note[0]] || ['', [], ''];
  const params = {};
  let at = 1, before;
  names.forEach((name, k) => {
    const kind = kinds[k];
    if (kind === 'l') { params[name] = ownLine(list, i); return; }
    if (kind === 'x') { params[name] = code(N.exprs[i]); return; }
    if (kind === 'o') { params[name] = looked('n', D.postfix.entries[i][1]); return; }
    if (kind === 'm') { params[name] = looked('m', N.temprows[i]); return; }
    if (kind === 'M') { params[name] = looked('m', N.temprows[note[at]]); return; }
    if (kind === 'E' || kind === 'T') { params[name] = looked(kind, before); return; }
    const v = note[at++];
    before = v;
    params[name] = Array.isArray(v) ? word(v, list, i) : typeof v === 'string' ? code(v)
      : looked(kind, v);
  });
  return say(key, params);
}
// The note of entry i of a list ('postfix', 'triads', 'asm') as strings and nodes; null when
// the page has none.
export function noteOf(list, i) {
  const n = N[list] && N[list][i];
  return n ? word(n, list, i) : null;
}
export function noteText(list, i) {
  const w = noteOf(list, i);
  return w ? w.map((x) => (x instanceof Node ? x.textContent : x)).join('') : '';
}

// The line under a List that says the note of the row pointed at or picked. A source line
// selected otherwise (by the keys, in another list) picks its first row here that has a note.
// `index(i)` gives the note's entry of row i (-1: none), `hidden(i)` whether the row's answer is
// not shown yet.
export function notePanel(list, name, index = (i) => i, hidden = () => false) {
  const panel = el('p', { class: 'line-note', 'data-notes': name, 'aria-live': 'polite' });
  let picked = -1;
  const show = (row) => {
    const k = row >= 0 && !hidden(row) ? index(row) : -1;
    const words = k >= 0 ? noteOf(name, k) : null;
    panel.dataset.entry = words ? String(k) : '';
    panel.replaceChildren(...(words || []));
  };
  const rowOf = (ev) => {
    const r = ev.target.closest('.row[data-index]');
    return r ? Number(r.dataset.index) : -1;
  };
  list.box.addEventListener('mouseover', (ev) => { const i = rowOf(ev); if (i >= 0) show(i); });
  list.box.addEventListener('mouseleave', () => show(picked));
  const base = list.rowClass;
  list.rowClass = (i) => base(i) + (i === picked ? ' noted' : '');
  let pointing = false;
  list.box.addEventListener('mouseenter', () => { pointing = true; });
  list.box.addEventListener('mouseleave', () => { pointing = false; });
  const pick = (i) => {
    picked = i;
    if (!pointing) show(i);
    list.redraw();
  };
  list.box.addEventListener('click', (ev) => {
    const i = rowOf(ev);
    if (i < 0) return;
    pick(i);
    show(i);
  });
  new MutationObserver(() => {
    const n = Number(document.body.dataset.selectedLine);
    if (!n || (picked >= 0 && picked < list.count && list.line(picked) === n)) return;
    let i = list.firstOfLine(n);
    while (i >= 0 && i < list.count && list.line(i) === n && index(i) < 0) i++;
    pick(i >= 0 && i < list.count && list.line(i) === n ? i : -1);
  }).observe(document.body, { attributes: true, attributeFilter: ['data-selected-line'] });
  return panel;
}
