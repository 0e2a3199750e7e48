// What changed from an older run, on a page made with --against: a Comparison section first,
// one sentence per line that differs (the counts are the data's), what the old run had there
// that is gone or was changed, the outputs line by line; and in every list the rows added or
// changed are marked. It only words and marks what the data's "against" holds.
import { D } from './data.js';
import { el, fill, fmt } from './dom.js';
import { say, sayText, code } from './catalog.js';
import { selectLine } from './select.js';
import { state } from './state.js';

const A = D.against;
// A count's word by the plural form of the page's language (one, few, many, other).
const plurals = new Intl.PluralRules(document.documentElement.lang || 'en');
const form = (key, n) => key + '.' + plurals.select(n);
const STAGES = ['lexemes', 'tables', 'steps', 'entries', 'triads', 'asm', 'messages'];

// "3 lexemes, 12 steps": the counts that are not 0, and whether they are one entry in all.
function counted(counts) {
  const parts = [];
  let total = 0;
  for (const s of STAGES) {
    const n = counts[s];
    if (!n) continue;
    if (parts.length) parts.push(', ');
    parts.push(sayText(form('against.count.' + s, n), { n: fmt(n) }));
    total += n;
  }
  return { parts, total, one: total === 1 };
}

// The sentence of one line that differs.
function sentence(d) {
  const c = counted(d.counts);
  const form = c.total === 0 ? '.none' : c.one ? '.one' : '';
  const params = { line: d.now, old: d.old, name: A.old.name, counts: c.parts.join('') };
  if (d.change === 'added') return sayText('against.added' + (c.total ? '' : '.none'), params);
  if (d.change === 'removed') return sayText('against.removed' + (c.total ? '' : '.none'), params);
  if (d.now === 0) return sayText('against.outside' + form, params);
  return sayText((d.change === 'changed' ? 'against.changed' : 'against.unchanged') + form, params);
}

// The old run's entries of one line that are gone, and those of the new line changed from them.
function details(d, changedByLine) {
  const items = [];
  for (const g of A.gone) {
    if (d.change === 'added' || g[1] !== d.old) continue;
    items.push(el('li', { class: 'gone', 'data-list': g[0] },
      ...say('against.gone', { what: sayText('against.list.' + g[0]), text: code(g[2]) })));
  }
  for (const [list, was] of (d.change === 'removed' ? null : changedByLine.get(d.now)) || []) {
    items.push(el('li', { class: 'was', 'data-list': list },
      ...say('against.was', { what: sayText('against.list.' + list), text: code(was) })));
  }
  if (!items.length) return null;
  return el('details', { class: 'against-details' },
    el('summary', { text: sayText('against.details', { n: fmt(items.length) }) }),
    el('ul', { class: 'against-gone' }, ...items));
}

// The source line of entry i of a list, as the page's lists give it.
function lineOf(list, i) {
  const l = state.lists.find((x) => x.name === list);
  return l ? l.line(i) : 0;
}

// The rows to mark, by list: the data's marks, the lexeme stream's by the scan marks that show
// the lexemes, and the source's by the aligned lines.
function rowMarks() {
  const marks = new Map();
  for (const list in A.marks) {
    const m = new Map();
    for (const [i, how] of A.marks[list]) m.set(i, how);
    marks.set(list, m);
  }
  const byLexeme = marks.get('stream');
  const stream = new Map();
  D.scan.marks.forEach((mk, k) => { if (mk[4] >= 0 && byLexeme.has(mk[4])) stream.set(k, byLexeme.get(mk[4])); });
  marks.set('stream', stream);
  const source = new Map();
  let removed = false;
  for (const [now, , change] of A.lines) {
    if (change === 'removed') { removed = true; continue; }
    if (change !== 'same') source.set(now - 1, change);
    else if (removed) source.set(now - 1, 'removed-before');
    removed = false;
  }
  marks.set('source', source);
  return marks;
}

function drawOutput() {
  if (!A.output) {
    return D.execution ? el('p', { id: 'against-output-none', text: sayText('against.output.none', { name: A.old.name }) }) : null;
  }
  const n = A.output.differ;
  const head = el('p', { id: 'against-output-says', 'data-differ': String(n),
    text: n ? sayText(form('against.output.differ', n), { n: fmt(n) }) : sayText('against.output.same') });
  const pre = el('pre', { id: 'against-output', class: 'against-output' });
  fill(pre, A.output.lines.map(([change, text, was]) => el('span', { class: 'out-line ' + change, 'data-change': change,
    ...(change === 'changed' ? { title: sayText('against.output.was', { text: was }) } : {}), text: text + '\n' })));
  return el('div', { class: 'against-outputs' }, el('h3', { text: sayText('against.output.head') }), head, pre);
}

// The line of the page's text a difference is shown at: its own, or for a removed line the one
// that stands where it stood (0: none, the entries on no line).
function placeOf(d) {
  if (d.now) return d.now;
  const k = A.lines.findIndex((l) => l[1] === d.old && l[2] === 'removed');
  if (k < 0) return 0;
  const after = A.lines.slice(k).find((l) => l[0] > 0);
  const before = A.lines.slice(0, k).reverse().find((l) => l[0] > 0);
  return (after || before || [0])[0];
}

export function drawAgainst() {
  if (!A) return;
  const changedByLine = new Map();  // new line -> [list, old text] of its changed entries
  for (const list in A.marks) {
    for (const [i, how, was] of A.marks[list]) {
      if (how !== 'changed') continue;
      const line = list === 'messages' ? D.outcome.messages[i].line : lineOf(list, i);
      if (!changedByLine.has(line)) changedByLine.set(line, []);
      changedByLine.get(line).push([list, was]);
    }
  }
  const verdict = sayText(A.old.translated ? 'against.old.translated' : 'against.old.errors');
  const section = el('section', { id: 'against' },
    el('h2', { text: sayText('against.head') }),
    el('p', { class: 'what', text: sayText('against.what', { old: A.old.name, verdict }) }));
  const body = el('div', { class: 'body' });
  if (!A.differences.length && (!A.output || !A.output.differ)) {
    body.append(el('p', { id: 'against-same', text: sayText('against.same', { old: A.old.name }) }));
  } else {
    const list = el('ul', { id: 'against-summary', class: 'against-summary' });
    for (const d of A.differences) {
      const li = el('li', { 'data-change': d.change, 'data-line': String(d.now), 'data-old': String(d.old) });
      const text = sentence(d);
      const at = placeOf(d);
      li.append(at ? el('a', { href: '#source', class: 'against-link', text, onclick: (ev) => { ev.preventDefault(); selectLine(at); } }) : el('span', { text }));
      const more = details(d, changedByLine);
      if (more) li.append(more);
      list.append(li);
    }
    body.append(list);
  }
  const out = drawOutput();
  if (out) body.append(out);
  section.append(body);
  document.getElementById('main').prepend(section);
  document.getElementById('nav').prepend(el('a', { href: '#against', text: sayText('against.head') }));
  // The rows of every list: added and changed marked.
  const marks = rowMarks();
  for (const l of state.lists) {
    const m = marks.get(l.name);
    if (!m || !m.size) continue;
    const own = l.rowClass;
    l.rowClass = (i) => (m.has(i) ? own(i) + ' against-' + m.get(i) : own(i));
  }
  document.querySelectorAll('#messages > li').forEach((li, k) => {
    const m = marks.get('messages').get(k);
    if (m) li.classList.add('against-' + m);
  });
  document.body.dataset.against = String(A.differences.length);
}
