// Section 1, the outcome: the verdict, every message (explained where the page can), the sizes.
import { el, body, fmt, plural } from './dom.js';
import { D, L } from './data.js';
import { SM, markText } from './scan.js';
import { say, sayText, sayCountText } from './catalog.js';
import { runtimeError, failed } from './runtime.js';
import { withReading } from './reading.js';
import { operationWords } from './operation.js';
import { shownOf, cutNote } from './cut.js';
import { explanations, wordsOf, snippet } from './explain.js';
import { selectLine } from './select.js';
import { showMark } from './lexemes.js';
import { state } from './state.js';

const lineLink = (n) => el('a', { href: '#source', class: 'line-link', text: sayText('link.line', { line: n }),
  onclick: (ev) => { ev.preventDefault(); selectLine(n); document.getElementById('source').scrollIntoView({ block: 'start' }); } });
// The program-level warnings, each with its reason and its line: one list for every place that
// shows them (the outcome, and the playground's bar through ctransWarnings).
export function warningWords(w) {
  const first = SM.length ? el('code', { text: markText(0) }) : '';
  return say('warning.' + w.kind, { name: el('code', { text: w.name }), line: w.line, first: first, firstline: w.firstline,
    hash: el('code', { text: '#' }) });
}
function warningList(id) {
  const ul = el('ul', { id: id, class: 'warnings' });
  for (const w of D.outcome.warnings) {
    const li = el('li', { 'data-kind': w.kind, 'data-line': String(w.line) }, el('span', { class: 'text' }, ...warningWords(w)));
    if (w.line > 0) li.append(' ', lineLink(w.line));
    ul.append(li);
  }
  return ul;
}
const plain = (words) => words.map((x) => (x instanceof Node ? x.textContent : x)).join('');
window.ctransWarnings = () => D.outcome.warnings.map((w) => ({ kind: w.kind, line: w.line, text: plain(warningWords(w)) }));
// The outcome in one sentence, worded as the page words it, for a host's status line (the
// playground's): the verdict with the first warning, the first message explained, or the run's
// runtime error.
window.ctransStatus = () => {
  const o = D.outcome, said = explanations();
  if (!o.completed) return { kind: 'failed', line: 0, text: sayText('verdict.failed', { failure: o.failure }) };
  if (!o.translated) {
    const k = o.messages.findIndex((m, i) => said[i] && m.line > 0);
    const m = k >= 0 ? o.messages[k] : o.messages.find((x) => !x.box) || o.messages[0];
    const count = o.messages.filter((x) => !x.box).length;
    return { kind: 'errors', line: m ? m.line : 0, text: sayText('status.errors', { count: sayCountText('count.message', count),
      line: m ? m.line : '?', what: k >= 0 ? plain(said[k].words) : m ? m.text : '' }) };
  }
  if (failed()) {
    const X = D.execution, f = D.facts.run && D.facts.run.failure;
    const what = f ? plain(operationWords({ entry: f.op[0], kind: f.op[1], text: f.op[2], name: f.op[3] }, f.values)) : '';
    return { kind: 'runtime', line: X.line, text: sayText('status.runtime', { message: withReading(X.message, X.reading), what: what }) };
  }
  if (o.warnings.length) {
    const w = o.warnings[0];
    return { kind: 'warned', line: w.line, text: sayText(o.warnings.length > 1 ? 'status.warnings' : 'status.warning',
      { what: plain(warningWords(w)), more: o.warnings.length - 1 }) };
  }
  return { kind: 'translated', line: 0, text: sayText('verdict.translated') };
};

// A message of the run's own, in words: its reading (from the data) in the page's language.
function readingOf(m) {
  if (!m.reading) return null;
  return el('span', { class: 'reading', text: sayText('messages.reading', { words: sayText(m.reading.key, m.reading) }) });
}

export function drawOutcome() {
  const o = D.outcome, b = body('outcome');
  const warned = o.translated && o.warnings.length > 0;
  let verdict, cls;
  if (!o.completed) { verdict = say('verdict.failed', { failure: o.failure }); cls = 'bad'; }
  else if (warned) {
    verdict = say(o.warnings.length === 1 ? 'verdict.warned.one' : 'verdict.warned', { count: sayCountText('count.warning', o.warnings.length) });
    cls = 'warn';
  } else if (o.translated) { verdict = say('verdict.translated'); cls = 'good'; }
  else { verdict = say('verdict.errors'); cls = 'bad'; }
  b.append(el('p', { id: 'verdict', class: 'verdict ' + cls, 'data-translated': String(o.translated),
    'data-warnings': String(o.warnings.length) }, ...verdict));
  // What the program as a whole lacks or repeats: beside the verdict, whatever it says.
  if (o.warnings.length) b.append(el('h3', { text: sayText('warnings.head') }), warningList('warnings'));
  const runtime = runtimeError();
  if (runtime) b.append(runtime);
  const PASS = { 0: sayText('messages.run'), 1: sayText('messages.pass', { pass: 1 }), 2: sayText('messages.pass', { pass: 2 }) };
  const ol = el('ol', { id: 'messages', class: 'messages' });
  const said = explanations();
  let first = true;
  o.messages.forEach((m, k) => {
    const li = el('li', { class: m.box ? 'box' : 'log', 'data-line': String(m.line || 0) },
      el('span', { class: 'pass', text: PASS[m.pass] || sayText('messages.pass', { pass: m.pass }) }),
      el('span', { class: 'kind', text: sayText(m.box ? 'messages.box' : 'messages.log') }),
      el('span', { class: 'text', text: m.text }), readingOf(m));
    if (m.line > 0) {
      li.append(el('a', { href: '#source', class: 'line-link', text: sayText('link.line', { line: m.line }),
        onclick: (ev) => { ev.preventDefault(); selectLine(m.line);
          document.getElementById('source').scrollIntoView({ block: 'start' }); } }));
    }
    const x = said[k];
    if (x) {
      li.classList.add('explained');
      if (first) { li.id = 'first-error'; first = false; }
      const box = el('div', { class: 'explain' }, el('p', { class: 'why' }, ...wordsOf(x)));
      if (x.mark >= 0 && SM[x.mark][2] > 0) box.append(snippet(x.mark, x.bad));
      const links = el('p', { class: 'where' });
      if (x.step !== undefined) {
        li.dataset.step = String(x.step + 1);
        links.append(el('a', { href: '#pass1', class: 'step-link', text: sayText('link.step', { step: fmt(x.step + 1) }),
          onclick: (ev) => { ev.preventDefault(); state.stepper.open(x.step); } }), ' ');
      }
      if (x.mark >= 0) {
        li.dataset.mark = String(x.mark);
        links.append(el('a', { href: '#lexemes', class: 'lexeme-link', text: sayText(x.bad ? 'link.character' : 'link.lexeme'),
          onclick: (ev) => { ev.preventDefault(); showMark(x.mark); } }));
      }
      if (m.pass === 2) {
        links.append(el('a', { href: '#pass2', class: 'pass2-link', text: sayText('link.pass2'),
          onclick: (ev) => { ev.preventDefault(); const at = document.getElementById('pass2-stop') || document.getElementById('pass2');
            at.scrollIntoView({ block: 'start' }); } }));
      }
      if (links.childNodes.length) box.append(links);
      li.append(box);
    }
    ol.append(li);
  });
  if (!o.messages.length) ol.append(el('li', { class: 'none', text: sayText('messages.none') }));
  b.append(el('h3', { text: sayText('messages.head') }), ol);
  const s = o.sizes;
  const rows = [[sayText('sizes.lines'), s.lines, null], [sayText('sizes.lexemes'), s.lexemes, null],
    [sayText('sizes.actions'), s.actions, D.trace], [sayText('sizes.postfix'), s.postfix, D.postfix],
    [sayText('sizes.triads'), s.triads, null], [sayText('sizes.asm'), s.asm, D.asm]];
  const t = el('table', { id: 'sizes', class: 'sizes' });
  for (const [name, n, part] of rows) {
    const shown = part && part.cut ? shownOf(part) : null;
    t.append(el('tr', {}, el('th', { text: name }), el('td', { class: 'num', text: fmt(n) }),
      el('td', { class: 'note', text: shown !== null ? sayText('sizes.cut', { shown: fmt(shown) }) : '' })));
  }
  b.append(el('h3', { text: sayText('sizes.head') }), t);
  const cuts = [cutNote(L, sayText('cut.lexemes')), cutNote(D.trace, sayText('cut.actions')), cutNote(D.postfix, sayText('cut.postfix')),
    cutNote(D.asm, sayText('cut.asm'))].filter(Boolean);
  for (const c of cuts) b.append(c);
}

