// The note of every postfix entry, triad and asm line (D.notes, report/DATA.md): worded from its
// catalog key and parameters, and shown under its list for the row the pointer is on, else for
// the row last picked.
import { el } from './dom.js';
import { D } from './data.js';
import { say, code } from './catalog.js';

const N = D.notes || { keys: [], postfix: [], triads: [], asm: [] };

// A note's words: its key's sentence, each parameter a number, code, or a note of its own.
// A parameter of kind 'e' or 't' given as a number is a triad's expression or text, by the triad.
function word(note) {
  const [key, names, kinds] = N.keys[note[0]] || ['', [], ''];
  const params = {};
  names.forEach((name, k) => {
    const v = note[k + 1], kind = kinds[k];
    params[name] = Array.isArray(v) ? word(v) : typeof v === 'string' ? code(v)
      : kind === 'e' ? code(N.exprs[v]) : kind === 't' ? code(N.triadtexts[v]) : v;
  });
  return say(key, params);
}
// The note of entry i of a list ('postfix', 'triads', 'asm') as strings and nodes; null when
// the page has none.
export function noteOf(list, i) {
  const n = N[list] && N[list][i];
  return n ? word(n) : null;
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
