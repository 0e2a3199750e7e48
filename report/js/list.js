// Lists of fixed-height rows, drawn whole or, when long, only around the view.
import { el, fmt } from './dom.js';
import { sayText } from './catalog.js';
import { lineCount } from './data.js';
import { state } from './state.js';

export const ROW = 22;  // height of one list row in px (page.css uses the same)
const FULL = 1500;  // lists up to this many rows are drawn whole, longer ones by window
export const PRINT_ROWS = 80;  // on paper a list gives its first rows, and a note of the rest
// A scrolling list of `count` rows of fixed height; rows outside the view are not in the DOM
// when the list is long. `cells(i)` gives the texts (or nodes) of row i, `line(i)` its source line.
export function List(opts) {
  this.name = opts.name;
  this.count = opts.count;
  this.cells = opts.cells;
  this.line = opts.line || (() => 0);
  this.linked = Boolean(opts.line);   // rows that come from source lines follow the selection
  this.follows = Boolean(opts.follows);  // rows marked by what the selected line uses
  this.rowClass = opts.rowClass || (() => '');
  this.onPick = opts.onPick;
  this.box = el('div', { class: 'vlist ' + (opts.cls || ''), 'data-list': opts.name, tabindex: '-1' });
  this.box.style.setProperty('--cols', opts.columns);
  this.head = el('div', { class: 'row head', role: 'row' },
    ...opts.heads.map((h) => el('span', { text: h })));
  this.spacer = el('div', { class: 'spacer' });
  this.rows = el('div', { class: 'rows' });
  this.spacer.style.height = this.count * ROW + 'px';
  this.spacer.append(this.rows);
  this.box.append(this.head, this.spacer);
  if (opts.height) this.box.style.maxHeight = opts.height;
  this.drawn = [-1, -1];
  this.box.addEventListener('scroll', () => this.schedule());
  this.box.addEventListener('click', (ev) => {
    const r = ev.target.closest('.row[data-index]');
    if (r && this.onPick) this.onPick(Number(r.dataset.index), ev);
  });
  state.lists.push(this);
}
List.prototype.schedule = function () {
  if (this.pending) return;
  this.pending = true;
  requestAnimationFrame(() => { this.pending = false; this.draw(); });
};
List.prototype.window = function () {
  if (state.printing) return [0, Math.min(this.count, PRINT_ROWS)];
  if (this.count <= FULL) return [0, this.count];
  const top = Math.max(0, this.box.scrollTop - ROW);
  const h = this.box.clientHeight || 400;
  const first = Math.max(0, Math.floor(top / ROW) - 10);
  return [first, Math.min(this.count, first + Math.ceil(h / ROW) + 30)];
};
List.prototype.draw = function (force) {
  const [a, b] = this.window();
  if (!force && a === this.drawn[0] && b === this.drawn[1]) return;
  this.drawn = [a, b];
  if (this.prepare) this.prepare(a, b);
  const frag = document.createDocumentFragment();
  for (let i = a; i < b; i++) {
    const line = this.line(i);
    let cls = 'row ' + this.rowClass(i);
    if (line && line === state.line) cls += ' hl';
    const f = state.found;  // what the search went to: its row, and its line in the source
    if (f && ((f.list === this.name && f.index === i) || (this.name === 'source' && f.line && f.line === line))) cls += ' found';
    const r = el('div', { class: cls, 'data-index': String(i), role: 'row' });
    if (line) r.dataset.line = String(line);
    for (const c of this.cells(i)) r.append(c instanceof Node ? c : el('span', { text: c }));
    frag.append(r);
  }
  this.rows.style.transform = 'translateY(' + a * ROW + 'px)';
  this.rows.replaceChildren(frag);
};
List.prototype.redraw = function () { this.draw(true); };
// For paper and back: the first rows only, with a note of how many are left out.
List.prototype.print = function (on) {
  const shown = on ? Math.min(this.count, PRINT_ROWS) : this.count;
  this.spacer.style.height = shown * ROW + 'px';
  if (this.printNote) this.printNote.remove();
  this.printNote = null;
  if (on && shown < this.count) {
    this.printNote = el('p', { class: 'print-note', text: sayText('print.cut', { shown: fmt(shown), count: fmt(this.count) }) });
    this.box.after(this.printNote);
  }
  this.draw(true);
};
// Scrolls the list inside its own box so that rows i..last are in view: the whole block when it
// fits (a little above it too), else its start near the top.
List.prototype.reveal = function (i, last) {
  const box = this.box, view = box.clientHeight - this.head.offsetHeight;
  const top = i * ROW, bottom = ((last !== undefined && last >= i ? last : i) + 1) * ROW;
  if (top < box.scrollTop || bottom > box.scrollTop + view) {
    box.scrollTop = bottom - top <= view - 2 * ROW ? Math.max(0, top - Math.min(2 * ROW, view - (bottom - top))) : Math.max(0, top - ROW);
  }
  this.draw(true);
};
// The first and last row of each source line, found in one pass when first asked (and again
// after the rows change): a selection moves with every key and every move of the cursor.
List.prototype.spanOfLine = function (n) {
  if (!this.firsts) {
    this.firsts = new Int32Array(lineCount + 1).fill(-1);
    this.lasts = new Int32Array(lineCount + 1).fill(-1);
    for (let i = this.count - 1; i >= 0; i--) {
      const l = this.line(i);
      if (l >= 1 && l <= lineCount) { this.firsts[l] = i; if (this.lasts[l] < 0) this.lasts[l] = i; }
    }
  }
  return n >= 1 && n <= lineCount ? [this.firsts[n], this.lasts[n]] : [-1, -1];
};
List.prototype.firstOfLine = function (n) { return this.spanOfLine(n)[0]; };
// The list made with the name `name`.
export const listNamed = (name) => state.lists.find((l) => l.name === name);
