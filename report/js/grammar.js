// Section 4, the grammar: its rules, the LU and RU sets, the LTR and RTR triples.
import { el, body } from './dom.js';
import { D, sym, isNonterminal } from './data.js';
import { sayText } from './catalog.js';
import { quizSets } from './tablequiz.js';

export function symChip(code) {
  return el('span', { class: isNonterminal(code) ? 'sym nt' : 'sym t', 'data-code': String(code), text: sym(code) });
}
export function production(r) {
  return el('span', { class: 'prod' }, symChip(r.lhs), el('span', { class: 'arrow', text: ' \u2192 ' }),
    ...r.rhs.flatMap((c, k) => (k ? [' ', symChip(c)] : [symChip(c)])));
}
export function drawGrammar() {
  const b = body('grammar');
  const rules = el('table', { class: 'rules', id: 'rules' },
    el('tr', {}, el('th', { text: sayText('grammar.rule') }), el('th', { text: sayText('grammar.production') })));
  for (const r of D.grammar.rules) {
    rules.append(el('tr', { id: 'rule-' + r.number, 'data-rule': String(r.number) },
      el('td', { class: 'num', text: String(r.number) }), el('td', {}, production(r))));
  }
  const sets = el('table', { class: 'sets', id: 'sets' },
    el('tr', {}, el('th', { text: sayText('grammar.nonterminal') }), el('th', { text: sayText('grammar.lu') }),
      el('th', { text: sayText('grammar.ru') })));
  const chips = (codes) => el('span', { class: 'chips' }, ...codes.flatMap((c) => [symChip(c), ' ']));
  for (const s of D.grammar.sets) {
    sets.append(el('tr', { 'data-nt': String(s.nt) }, el('td', {}, symChip(s.nt)),
      el('td', {}, chips(s.lu)), el('td', {}, chips(s.ru))));
  }
  const triples = (title, list, note) => el('div', { class: 'triples' }, el('h3', { text: title }),
    el('p', { class: 'hint', text: note }),
    el('ol', {}, ...list.map((t) => el('li', {}, ...t.flatMap((c, k) => (k ? [' ', symChip(c)] : [symChip(c)]))))));
  b.append(el('div', { class: 'two' },
    el('div', {}, el('h3', { text: sayText('grammar.rules') }), rules),
    el('div', {}, el('h3', { text: sayText('grammar.sets') }), sets,
      el('div', { class: 'two' },
        triples(sayText('grammar.ltr.head', { count: D.grammar.ltr.length }), D.grammar.ltr, sayText('grammar.ltr')),
        triples(sayText('grammar.rtr.head', { count: D.grammar.rtr.length }), D.grammar.rtr, sayText('grammar.rtr'))))));
  quizSets(b, sets);
}

