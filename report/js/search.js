// Search and go to.
import { el, fmt } from './dom.js';
import { D, sym, refName, lineCount } from './data.js';
import { SM, markText } from './scan.js';
import { T } from './trace.js';
import { listNamed } from './list.js';
import { selectLine } from './select.js';
import { showMark } from './lexemes.js';
import { actionText } from './pass1.js';
import { state } from './state.js';
import { sayText } from './catalog.js';

// One box finds text in the source, the lexemes, the trace, the postfix stream and the asm,
// the rows of long lists too (they keep only the visible rows in the page, so the browser's
// own find cannot see them); "line 12", "step 30", "entry 5" or "asm 7" goes straight there.
const MAXHITS = 50;  // hits listed per kind
function revealIn(name, i, line) {
  const list = listNamed(name);
  if (!list) return;
  markFound(name, i, line);
  if (line) selectLine(line, list);
  list.box.scrollIntoView({ block: 'nearest' });
  list.reveal(i);
  list.box.focus({ preventScroll: true });
}
// What the search went to is marked (its row, and its line in the source) until the next search.
function markFound(list, index, line) {
  state.found = { list: list, index: index, line: line || 0 };
  for (const l of state.lists) l.redraw();
}
const pinned = () => getComputedStyle(document.getElementById('source')).position === 'sticky';
// A source line gone to: the source pane shows it, and the other pane the rows it gave in the
// list nearest the view (or, the source not pinned beside them, the source itself).
function goToLine(n) {
  markFound('source', n - 1, n);
  selectLine(n);
  revealIn('source', n - 1, n);
  if (!pinned()) { document.getElementById('source').scrollIntoView({ block: 'start' }); return; }
  const mid = window.innerHeight / 2;
  let best = null, dist = Infinity;
  for (const l of state.lists) {
    if (!l.linked || l.name === 'source' || l.spanOfLine(n)[0] < 0) continue;
    const r = l.box.getBoundingClientRect();
    if (!r.height) continue;
    const d = Math.abs((r.top + r.bottom) / 2 - mid);
    if (d < dist) { dist = d; best = l; }
  }
  if (best) { best.box.scrollIntoView({ block: 'nearest' }); const [a, z] = best.spanOfLine(n); best.reveal(a, z); }
}
function asmPlain() {
  const b = document.getElementById('asm-plain');
  if (b && b.getAttribute('aria-pressed') !== 'true') b.click();
}
const KINDS = [
  { kind: 'source', title: sayText('finder.source'), count: () => lineCount, text: (i) => D.source.lines[i],
    where: (i) => sayText('link.line', { line: i + 1 }), go: (i) => goToLine(i + 1) },
  { kind: 'stream', title: sayText('finder.lexemes'), count: () => SM.length, text: (i) => markText(i),
    where: (i) => sayText('finder.lexemeon', { line: SM[i][1] }), go: (i) => { markFound('stream', i, SM[i][1]); showMark(i); } },
  { kind: 'trace', title: sayText('finder.steps'), count: () => T.length,
    text: (i) => actionText(T[i]) + ' ' + (T[i][1] === null ? '' : sym(T[i][1])),
    where: (i) => sayText('finder.step', { step: fmt(i + 1) }), go: (i) => { markFound('trace', i, T[i][0]); state.stepper.open(i); } },
  { kind: 'postfix', title: sayText('finder.entries'), count: () => D.postfix.entries.length,
    text: (i) => refName(D.postfix.entries[i][0], D.postfix.entries[i][1]),
    where: (i) => sayText('finder.entry', { entry: fmt(i + 1) }), go: (i) => { document.getElementById('pass2').scrollIntoView({ block: 'start' }); revealIn('postfix', i, D.postfix.entries[i][2]); } },
  { kind: 'asm', title: sayText('finder.asm'), count: () => D.asm.lines.length, text: (i) => D.asm.lines[i][0],
    where: (i) => sayText('finder.asmline', { line: fmt(i + 1) }), go: (i) => { asmPlain(); document.getElementById('assembly').scrollIntoView({ block: 'start' }); revealIn('asm', i, D.asm.lines[i][1]); } },
];
const GOTO = { line: 'source', step: 'trace', entry: 'postfix', asm: 'asm', lexeme: 'stream' };
// "line 12" in English and in the page's language ("строка 12"): the word of each kind of place.
const GOTOWORD = new Map(Object.keys(GOTO).flatMap((w) => [[w, w], [sayText('finder.goto.' + w).toLowerCase(), w]]));
export function drawFinder() {
  const input = el('input', { id: 'search', type: 'search', 'aria-label': sayText('finder.label'),
    placeholder: sayText('finder.placeholder'), autocomplete: 'off' });
  const found = el('span', { id: 'search-found', class: 'found' });
  const results = el('ul', { id: 'search-results', class: 'results', hidden: '' });
  const box = el('form', { id: 'finder', class: 'finder', role: 'search' }, input, found, results);
  document.querySelector('header.top').append(box);
  const close = () => { results.hidden = true; };
  const run = () => {
    const q = input.value.trim();
    results.replaceChildren();
    if (!q) { found.textContent = ''; close(); return; }
    const g = /^(\S+)\s+(\d+)$/u.exec(q);
    if (g && GOTOWORD.has(g[1].toLowerCase())) {
      const k = KINDS.find((x) => x.kind === GOTO[GOTOWORD.get(g[1].toLowerCase())]), n = Number(g[2]) - 1;
      if (n >= 0 && n < k.count()) { found.textContent = ''; close(); k.go(n); return; }
      found.textContent = sayText('finder.none', { what: g[1].toLowerCase() + ' ' + g[2], count: fmt(k.count()) });
      close();
      return;
    }
    const needle = q.toLowerCase();
    let total = 0;
    for (const k of KINDS) {
      const hits = [];
      let n = 0;
      for (let i = 0, c = k.count(); i < c; i++) {
        const t = k.text(i);
        if (t && t.toLowerCase().includes(needle)) { n++; if (hits.length < MAXHITS) hits.push(i); }
      }
      total += n;
      if (!n) continue;
      results.append(el('li', { class: 'group', text: sayText(n > MAXHITS ? 'finder.group.cut' : 'finder.group', { kind: k.title, count: fmt(n), shown: MAXHITS }) }));
      for (const i of hits) {
        results.append(el('li', { 'data-kind': k.kind, 'data-index': String(i) }, el('button', { type: 'button',
          onclick: () => { close(); k.go(i); } }, el('span', { class: 'where', text: k.where(i) }), k.text(i))));
      }
    }
    found.textContent = total ? sayText('finder.found', { count: fmt(total) }) : sayText('finder.notfound');
    results.hidden = !total;
  };
  box.addEventListener('submit', (ev) => { ev.preventDefault(); run(); });
  input.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') { close(); input.blur(); }
    if (ev.key === 'ArrowDown' && !results.hidden) { ev.preventDefault(); const b = results.querySelector('button'); if (b) b.focus(); }
  });
  results.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') { close(); input.focus(); }
    const all = [...results.querySelectorAll('button')], at = all.indexOf(document.activeElement);
    if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
      ev.preventDefault(); ev.stopPropagation();
      const next = all[at + (ev.key === 'ArrowDown' ? 1 : -1)];
      if (next) next.focus(); else if (ev.key === 'ArrowUp') input.focus();
    }
  });
  document.addEventListener('click', (ev) => { if (!box.contains(ev.target)) close(); });
}
