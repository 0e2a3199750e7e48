// The class overview: one row per source of a batch (the data in <script id="ctrans-overview">,
// computed by ctrans from each run's record), sortable by any column and filterable by text and
// by outcome. Its sentences are the stage page's catalog's; a first error is worded by the
// page's own sentence for it, its parts computed by C++ (views/errorwords.h).
import { el, fmt } from './dom.js';
import { say, sayText, code } from './catalog.js';
import { words } from './words.js';

const O = JSON.parse(document.getElementById('ctrans-overview').textContent);
const S = O.sources;

const outcomeOf = (s) => (s.status === 'file error' ? 'fileerror' : s.status === 'errors' ? 'errors'
  : s.row.warnings.length ? 'warned' : 'ok');
function statusWords(s) {
  const kind = outcomeOf(s);
  if (kind === 'fileerror') return say('overview.status.fileerror', { error: s.error });
  if (kind === 'errors') return say('overview.status.errors', { count: fmt(s.messages) });
  return say('overview.status.' + kind);
}
function warningWords(s, w) {
  return say('warning.' + w.kind, { name: code(w.name), line: w.line, firstline: w.firstline,
    first: code(s.row.firstlexeme), hash: code('#') });
}
function testsWords(t) {
  if (!t) return [sayText('overview.tests.none')];
  if (t.notrun) return say('overview.tests.notrun.' + t.notrun, { refusal: t.refusal });
  return say('overview.tests', { passed: fmt(t.passed), run: fmt(t.run) });
}
// Tests that ran and failed, or could not run on a translated program; a source that did not
// translate is counted among those, not here.
const failingTests = (t) => Boolean(t && t.notrun !== 'errors' && (t.notrun || t.passed < t.run));
// The page's link: relative to this page, each part of the path encoded.
const href = (path) => path.split('/').map(encodeURIComponent).join('/');

// Sort keys per column, and the cells of a row.
const COLUMNS = [
  { id: 'name', key: (s) => s.name },
  { id: 'status', key: (s) => ['ok', 'warned', 'errors', 'fileerror'].indexOf(outcomeOf(s)) },
  { id: 'warnings', key: (s) => s.row.warnings.length },
  { id: 'error', key: (s) => (s.row.first ? s.row.first.line : 0) },
  { id: 'tests', key: (s) => (s.row.tests && !s.row.tests.notrun ? s.row.tests.passed / Math.max(1, s.row.tests.run) : -1) },
  { id: 'page', key: (s) => s.page },
];
function cells(s) {
  const r = s.row, f = r.first;
  const error = el('td', { class: 'error' });
  if (f) {
    error.append(el('span', { class: 'where', text: sayText('overview.line', { line: f.line }) }), ' ',
      el('span', { class: 'message', text: f.text }));
    const why = words(f.words);
    if (why.length) error.append(el('div', { class: 'why' }, ...why));
  }
  const warnings = el('td', { class: 'warnings' });
  if (r.warnings.length) {
    warnings.append(el('ul', { class: 'warnings' }, ...r.warnings.map((w) =>
      el('li', { 'data-kind': w.kind }, ...warningWords(s, w)))));
  }
  const t = r.tests, failing = failingTests(t);
  const tests = el('td', { class: 'tests num' + (t ? (failing ? ' failing' : t.notrun ? '' : ' passing') : '') }, ...testsWords(t));
  const page = el('td', { class: 'page' });
  if (s.page) page.append(el('a', { class: 'page-link', href: href(s.page), text: sayText('overview.page') }));
  return [el('td', { class: 'name' }, code(s.name)), el('td', { class: 'status' }, ...statusWords(s)), warnings, error, tests, page];
}

const rows = S.map((s) => {
  const r = s.row;
  const tr = el('tr', { class: outcomeOf(s), 'data-name': s.name, 'data-status': outcomeOf(s),
    'data-warnings': String(r.warnings.length), 'data-line': String(r.first ? r.first.line : 0),
    'data-tests-run': String(r.tests ? r.tests.run : -1), 'data-tests-passed': String(r.tests ? r.tests.passed : -1) }, ...cells(s));
  return { s, tr, failing: failingTests(r.tests) };
});

const table = document.getElementById('overview');
const tbody = table.querySelector('tbody');
let sortBy = 0, ascending = true;
const head = el('tr', {}, ...COLUMNS.map((c, k) => el('th', { 'data-column': c.id, 'aria-sort': k === 0 ? 'ascending' : 'none' },
  el('button', { type: 'button', text: sayText('overview.col.' + c.id), onclick: () => sort(k) }))));
table.querySelector('thead').append(head);

const SHOW = ['all', 'translated', 'errors', 'warned', 'failing'];
const text = el('input', { id: 'ov-find', type: 'search', oninput: () => draw() });
const show = el('select', { id: 'ov-show', onchange: () => draw() },
  ...SHOW.map((k) => el('option', { value: k, text: sayText('overview.show.' + k) })));
document.getElementById('ov-filters').append(el('label', {}, sayText('overview.find'), text),
  el('label', {}, sayText('overview.showlabel'), show));

function passes(r) {
  const k = show.value, st = outcomeOf(r.s);
  if (k === 'translated' && !(st === 'ok' || st === 'warned')) return false;
  if (k === 'errors' && !(st === 'errors' || st === 'fileerror')) return false;
  if (k === 'warned' && !r.s.row.warnings.length) return false;
  if (k === 'failing' && !r.failing) return false;
  const q = text.value.trim().toLowerCase();
  return !q || r.tr.textContent.toLowerCase().includes(q);
}
function draw() {
  const key = COLUMNS[sortBy].key;
  const order = rows.slice().sort((a, b) => {
    const x = key(a.s), y = key(b.s);
    const c = x < y ? -1 : x > y ? 1 : a.s.name < b.s.name ? -1 : a.s.name > b.s.name ? 1 : 0;
    return ascending ? c : -c;
  });
  const shown = order.filter(passes);
  tbody.replaceChildren(...shown.map((r) => r.tr));
  document.getElementById('ov-none').hidden = shown.length > 0;
  table.dataset.shown = String(shown.length);
}
function sort(k) {
  ascending = sortBy === k ? !ascending : true;
  sortBy = k;
  head.querySelectorAll('th').forEach((th, j) => th.setAttribute('aria-sort', j === k ? (ascending ? 'ascending' : 'descending') : 'none'));
  draw();
}

const translated = S.filter((s) => s.status === 'ok').length;
document.title = sayText('overview.title', { count: fmt(S.length) });
document.getElementById('ov-title').textContent = sayText('overview.title', { count: fmt(S.length) });
document.getElementById('ov-what').textContent = sayText('overview.what');
document.getElementById('ov-counts').append(...say('overview.counts', { translated: fmt(translated), total: fmt(S.length),
  failing: fmt(rows.filter((r) => r.failing).length) }));
const nopages = document.getElementById('ov-nopages');
nopages.hidden = O.pages;
nopages.textContent = sayText('overview.nopages');
document.getElementById('ov-none').textContent = sayText('overview.none');
document.getElementById('ov-footer').textContent = sayText('overview.footer', { tool: O.tool });
draw();
document.body.dataset.ready = '1';
