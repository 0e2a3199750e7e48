// The Check section: the hand-made files a student compared with this run (ctrans --check DIR),
// each difference as C++ found it (D.check): where, what was written, what is right and why,
// with a link to the place in the stage that shows it (the matrix's cell, the stepper's step).
import { el, body, fmt } from './dom.js';
import { D } from './data.js';
import { say, sayText, code } from './catalog.js';
import { state } from './state.js';
import { selectLine } from './select.js';
import { reasonItem } from './relations.js';

// A sentence's parameters as the catalog's {names}: a symbol gives NAME, NAMEindex, NAMEcode; a
// rule NAME (its number) and NAMEtext; a triple its codes in brackets.
function flat(params) {
  const out = {};
  for (const [k, v] of Object.entries(params || {})) {
    if (Array.isArray(v)) out[k] = code('(' + v.map((x) => (x && x.name !== undefined ? x.name : x)).join(' ') + ')');
    else if (v && typeof v === 'object' && 'name' in v) {
      out[k] = code(v.name);
      out[k + 'index'] = v.index;
      out[k + 'code'] = v.code;
    } else if (v && typeof v === 'object' && 'number' in v) {
      out[k] = fmt(v.number);
      out[k + 'text'] = code(v.text);
    } else if (typeof v === 'string') out[k] = k === 'field' ? sayText('check.field.' + v) : code(v);
    else out[k] = String(v);
  }
  return out;
}

// A matrix cell's reasons are worded as the Relations section words them.
const CELL_REASON = /^check\.why\.(equal|less|greater|ltr|rtr)$/;
function reason(s) {
  const kind = CELL_REASON.exec(s.key);
  if (!kind) return el('li', { 'data-key': s.key }, ...sentence(s));
  const p = s.params;
  const li = reasonItem({ kind: kind[1], rule: p.rule ? p.rule.number : undefined, nt: p.nt ? p.nt.code : undefined,
    triple: p.triple ? p.triple.map((t) => t.code) : undefined }, p.row.code, p.col.code);
  li.dataset.key = s.key;
  return li;
}
const sentence = (s) => say(s.key, flat(s.params));
const shown = (text) => (text === '' ? el('span', { class: 'check-none', text: '\u2014' }) : code(text));

// Where the stage shows the right value, as a link.
function link(file, d) {
  const w = d.where.params || {};
  const a = (text, onclick, href) => el('a', { href: href, class: 'check-link', text: text, onclick: onclick });
  if (file === 'mp.txt' && w.col) {
    return a(sayText('check.show.cell'), (ev) => { ev.preventDefault(); state.showCell(w.row.code, w.col.code); }, '#relations');
  }
  if (file === 'trace.txt' && d.row > 0) {
    return a(sayText('check.show.step'), (ev) => { ev.preventDefault(); state.stepper.open(d.row - 1); }, '#pass1');
  }
  const section = { 'tab.txt': 'grammar', 'tr.txt': 'grammar', 'all.txt': 'pass2', 'tablex.txt': 'lexemes' }[file];
  if (!section || d.row < 0) return null;
  // An entry or a table row of a source line: that line selected, so its rows are marked.
  const line = d.why.length && d.why[0].params ? d.why[0].params.line : 0;
  return a(sayText('check.show.' + section), line > 0 ? () => selectLine(line) : null, '#' + section);
}

function differenceRow(file, d) {
  return el('tr', { class: 'check-diff ' + d.kind, 'data-kind': d.kind, 'data-row': String(d.row),
    'data-column': String(d.column), 'data-line': String(d.line) },
  el('td', { class: 'check-where' }, ...sentence(d.where)),
  el('td', { class: 'num' }, d.line > 0 ? fmt(d.line) : '\u2014'),
  el('td', { class: 'check-kind', text: sayText('check.kind.' + d.kind) }),
  el('td', {}, shown(d.written)),
  el('td', {}, shown(d.right)),
  el('td', { class: 'check-why' }, d.why.length ? el('ul', {}, ...d.why.map(reason)) : null),
  el('td', {}, link(file, d)));
}

function fileBlock(f) {
  const box = el('div', { class: 'check-file', 'data-file': f.file, 'data-status': f.status });
  const head = f.status === 'unreadable' ? say('check.file.unreadable', { file: code(f.file), error: f.error })
    : f.status === 'agrees' ? say('check.file.agrees', { file: code(f.file), rows: fmt(f.rows) })
      : say('check.file.differs', { file: code(f.file), count: fmt(f.differences), rows: fmt(f.rows) });
  box.append(el('h3', { class: f.status === 'differs' ? 'bad' : f.status === 'agrees' ? 'good' : 'bad' }, ...head));
  if (!f.list || !f.list.length) return box;
  const heads = ['where', 'line', 'what', 'written', 'right', 'why', 'show'];
  box.append(el('table', { class: 'check-table' },
    el('tr', {}, ...heads.map((h) => el('th', { text: sayText('check.col.' + h) }))),
    ...f.list.map((d) => differenceRow(f.file, d))));
  return box;
}

// The places the hand-made files got wrong, marked in the stage's own matrix and lists: a cell
// of mp.txt, a step of the trace, an entry of all.txt, a row of tablex.txt.
function markStages(C) {
  const rows = new Map();  // list name -> the row indices to mark
  const add = (name, i) => { if (!rows.has(name)) rows.set(name, new Set()); rows.get(name).add(i); };
  for (const f of C.files) {
    for (const d of f.list || []) {
      if (d.row < 0) continue;
      if (f.file === 'trace.txt') add('trace', d.row - 1);
      else if (f.file === 'all.txt') add('postfix', d.row - 1);
      else if (f.file === 'tablex.txt') add('tab' + d.section, d.row);
      else if (f.file === 'mp.txt' && d.column >= 0) {
        const td = document.querySelector('#relations td[data-row="' + d.row + '"][data-col="' + d.column + '"]');
        if (td) td.classList.add('check-wrong');
      }
    }
  }
  for (const list of state.lists) {
    const marked = rows.get(list.name);
    if (!marked) continue;
    const own = list.rowClass;
    list.rowClass = (i) => own(i) + (marked.has(i) ? ' check-wrong' : '');
  }
}

export function drawCheck() {
  const C = D.check;
  if (!C) return;
  const section = el('section', { id: 'check' }, el('h2', { text: sayText('check.head') }),
    el('p', { class: 'what', text: sayText('check.what', { dir: C.dir }) }), el('div', { class: 'body' }));
  document.getElementById('main').prepend(section);
  document.getElementById('nav').prepend(el('a', { href: '#check', text: sayText('check.head') }));
  const count = (s) => C.files.filter((f) => f.status === s).length;
  const b = body('check');
  b.append(el('p', { id: 'check-summary', class: C.exit === 0 ? 'good' : 'bad',
    'data-differences': String(C.differences), 'data-exit': String(C.exit) },
  ...say(C.exit === 0 ? 'check.summary.agree' : 'check.summary', { files: fmt(C.files.length),
    agree: fmt(count('agrees')), differ: fmt(count('differs')), unreadable: fmt(count('unreadable')),
    count: fmt(C.differences) })));
  for (const f of C.files) b.append(fileBlock(f));
  markStages(C);
}
