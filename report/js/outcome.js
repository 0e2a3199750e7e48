// Section 1, the outcome: the verdict, every message (explained where the page can), the sizes.
import { el, body, fmt } from './dom.js';
import { D, L } from './data.js';
import { SM } from './scan.js';
import { shownOf, cutNote } from './cut.js';
import { explanations, wordsOf, snippet } from './explain.js';
import { selectLine } from './select.js';
import { showMark } from './lexemes.js';
import { state } from './state.js';

export function drawOutcome() {
  const o = D.outcome, b = body('outcome');
  let verdict, cls;
  if (!o.completed) { verdict = 'The run did not complete: ' + o.failure; cls = 'bad'; }
  else if (o.translated) { verdict = 'Translated: no errors, asm.asm was written.'; cls = 'good'; }
  else { verdict = 'Not translated: the run found errors, so no asm.asm was written.'; cls = 'bad'; }
  b.append(el('p', { id: 'verdict', class: 'verdict ' + cls, 'data-translated': String(o.translated) }, verdict));
  const PASS = { 0: 'run', 1: 'pass 1', 2: 'pass 2' };
  const ol = el('ol', { id: 'messages', class: 'messages' });
  const said = explanations();
  let first = true;
  o.messages.forEach((m, k) => {
    const li = el('li', { class: m.box ? 'box' : 'log', 'data-line': String(m.line || 0) },
      el('span', { class: 'pass', text: PASS[m.pass] || 'pass ' + m.pass }),
      el('span', { class: 'kind', text: m.box ? 'box' : 'log' }),
      el('span', { class: 'text', text: m.text }));
    if (m.line > 0) {
      li.append(el('a', { href: '#source', class: 'line-link', text: 'line ' + m.line,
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
        links.append(el('a', { href: '#pass1', class: 'step-link', text: 'the step where it arose: ' + fmt(x.step + 1),
          onclick: (ev) => { ev.preventDefault(); state.stepper.open(x.step); } }), ' ');
      }
      if (x.mark >= 0) {
        li.dataset.mark = String(x.mark);
        links.append(el('a', { href: '#lexemes', class: 'lexeme-link', text: x.bad ? 'the character in the lexeme stream' : 'the lexeme in the stream',
          onclick: (ev) => { ev.preventDefault(); showMark(x.mark); } }));
      }
      if (m.pass === 2) {
        links.append(el('a', { href: '#pass2', class: 'pass2-link', text: 'where pass 2 stopped',
          onclick: (ev) => { ev.preventDefault(); const at = document.getElementById('pass2-stop') || document.getElementById('pass2');
            at.scrollIntoView({ block: 'start' }); } }));
      }
      if (links.childNodes.length) box.append(links);
      li.append(box);
    }
    ol.append(li);
  });
  if (!o.messages.length) ol.append(el('li', { class: 'none', text: 'No messages.' }));
  b.append(el('h3', { text: 'Messages, in order' }), ol);
  const s = o.sizes;
  const rows = [['Source lines', s.lines, null], ['Lexemes', s.lexemes, null],
    ['Pass-1 actions', s.actions, D.trace], ['Postfix entries', s.postfix, D.postfix],
    ['Triads', s.triads, null], ['Assembly lines', s.asm, D.asm]];
  const t = el('table', { id: 'sizes', class: 'sizes' });
  for (const [name, n, part] of rows) {
    const shown = part && part.cut ? shownOf(part) : null;
    t.append(el('tr', {}, el('th', { text: name }), el('td', { class: 'num', text: fmt(n) }),
      el('td', { class: 'note', text: shown !== null ? 'cut: ' + fmt(shown) + ' shown' : '' })));
  }
  b.append(el('h3', { text: 'Sizes' }), t);
  const cuts = [cutNote(L, 'lexemes'), cutNote(D.trace, 'pass-1 actions'), cutNote(D.postfix, 'postfix entries'),
    cutNote(D.asm, 'assembly lines')].filter(Boolean);
  for (const c of cuts) b.append(c);
}

