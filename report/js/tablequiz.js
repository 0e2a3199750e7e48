// The grammar's tables as exercises, asked and checked as predict mode asks a step: for a cell of
// the matrix, which relation holds, then the rule or the set behind each relation it holds; for a
// nonterminal, its LU and RU sets. Until a cell or a row is answered its value is covered. Every
// check reads the page data's facts: the matrix, each cell's reasons (`why`, every rule in which
// the two symbols meet), the sets and why each member is in them (`luwhy`, `ruwhy`).
import { el } from './dom.js';
import { D, GLYPH, ruleText, isConflict } from './data.js';
import { say, sayText } from './catalog.js';
import { Predictor, shuffled } from './predict.js';
import { symChip } from './grammar.js';

const KINDS = ['equal', 'less', 'greater'];
const NONTERMINALS = D.grammar.sets.map((s) => s.nt);
const setOf = new Map(D.grammar.sets.map((s) => [s.nt, s]));

const ruleLabel = (n) => say('tq.rule', { rule: n, production: ruleText(n) });
const chips = (codes) => codes.flatMap((c, k) => (k ? [' ', symChip(c)] : [symChip(c)]));
const setChips = (codes) => (codes.length ? chips(codes) : say('tq.emptyset'));

// What a cell's value answers: one relation, a conflict, or none.
function answerOf(v) {
  if (v === 0) return 'none';
  if (isConflict(v)) return 'conflict';
  return KINDS.find((k) => D.relations.weights[k] === v);
}

function cellParts(r, c, reasons) {
  const v = D.matrix[r][c];
  const row = D.symbols[r].code, col = D.symbols[c].code;
  const p = { row: symChip(row), col: symChip(col) };
  const answer = answerOf(v);
  const held = KINDS.filter((k) => reasons.some((x) => x.kind === k));
  const choices = ['less', 'equal', 'greater', 'conflict', 'none'].map((k) => ({ value: k, label: say('tq.rel.' + k) }));
  const relation = {
    name: 'relation',
    prompt: say('tq.ask.cell', p),
    choices: choices,
    right: (k) => k === answer,
    why: (k) => {
      if (k === 'none') return say('tq.cell.some', Object.assign({ rule: reasons[0].rule, production: ruleText(reasons[0].rule) }, p));
      if (k === 'conflict') return say(v === 0 ? 'tq.cell.empty' : 'tq.cell.one', p);
      if (held.includes(k)) return say('tq.cell.notalone', Object.assign({ relation: say('tq.rel.' + k) }, p));
      return say('tq.not.' + k, p);
    },
    shown: say('tq.rel.' + answer),
  };
  return [relation].concat(held.map((k) => reasonPart(k, r, c, reasons, p)));
}

// The rule (for equal) or the nonterminal whose set (for less and greater) makes one relation.
function reasonPart(kind, r, c, reasons, p) {
  const row = D.symbols[r].code, col = D.symbols[c].code;
  const mine = reasons.filter((x) => x.kind === kind);
  if (kind === 'equal') {
    const rights = mine.map((x) => x.rule);
    const near = D.grammar.rules.filter((x) => !rights.includes(x.number) && (x.rhs.includes(row) || x.rhs.includes(col)));
    const offered = rights.concat(shuffled(near.map((x) => x.number), r * 64 + c).slice(0, Math.max(2, 6 - rights.length)));
    return {
      name: 'equal',
      prompt: say('tq.ask.equal', p),
      choices: shuffled(offered, c * 64 + r).map((n) => ({ value: n, label: ruleLabel(n) })),
      right: (n) => rights.includes(n),
      why: (n) => say('tq.equal.wrong', Object.assign({ rule: n, production: ruleText(n) }, p)),
      shown: ruleLabel(rights[0]),
    };
  }
  const left = kind === 'less';
  const rights = mine.map((x) => x.nt);
  const member = left ? col : row;
  return {
    name: kind,
    prompt: say('tq.ask.' + kind, p),
    choices: NONTERMINALS.map((nt) => ({ value: nt, label: [symChip(nt)] })),
    right: (nt) => rights.includes(nt),
    why: (nt) => {
      const set = left ? setOf.get(nt).lu : setOf.get(nt).ru;
      const q = Object.assign({ nt: symChip(nt), set: setChips(set) }, p);
      return say(set.includes(member) ? 'tq.' + kind + '.notnext' : 'tq.' + kind + '.notin', q);
    },
    shown: [symChip(rights[0])],
  };
}

// LU (left) or RU of one nonterminal, picked from every symbol.
function setPart(nt, left) {
  const s = setOf.get(nt), members = left ? s.lu : s.ru, reasons = left ? s.luwhy : s.ruwhy;
  const side = left ? 'lu' : 'ru';
  const same = (picked) => picked.size === members.length && members.every((m) => picked.has(m));
  return {
    name: side,
    multi: true,
    prompt: say('tq.ask.' + side, { nt: symChip(nt) }),
    choices: D.symbols.map((x) => ({ value: x.code, label: [symChip(x.code)] })),
    right: same,
    why: (picked) => {
      const out = [];
      members.forEach((m, k) => {
        if (picked.has(m)) return;
        const [rule, via] = reasons[k];
        const p = { sym: symChip(m), nt: symChip(nt), rule: rule, production: ruleText(rule), via: symChip(via) };
        out.push(...say(via ? 'tq.' + side + '.missingvia' : 'tq.' + side + '.missing', p), ' ');
      });
      for (const m of picked) {
        if (!members.includes(m)) out.push(...say('tq.' + side + '.extra', { sym: symChip(m), nt: symChip(nt) }), ' ');
      }
      return out;
    },
    shown: setChips(members),
  };
}

// The matrix's exercise: `section` the relations section's body, `table` the matrix, `explain`
// shows a cell's reasons, `why` the reasons of each cell by "row,col".
export function quizCells(section, table, explain, why) {
  const answered = new Set();
  const covered = (td) => quiz.on && !answered.has(td.dataset.row + ',' + td.dataset.col);
  const cover = () => {
    table.classList.toggle('quiz', quiz.on);
    for (const td of table.querySelectorAll('td[data-row]')) {
      if (td.dataset.title === undefined) td.dataset.title = td.title;
      const hide = covered(td);
      td.classList.toggle('covered', hide);
      td.title = hide ? D.symbols[td.dataset.row].name + ' ' + D.symbols[td.dataset.col].name : td.dataset.title;
      td.textContent = hide ? '' : GLYPH[td.dataset.value] || '';
    }
  };
  const quiz = new Predictor('relations', cover);
  section.prepend(el('p', { class: 'quiz-bar' }, quiz.toggle, ' ', sayText('tq.toggle.relations')), quiz.panel);
  cover();
  return {
    // Whether the cell's reasons stay hidden for now (the panel then says so).
    covers(r, c, panel) {
      if (!quiz.on || answered.has(r + ',' + c)) return false;
      panel.dataset.row = String(r); panel.dataset.col = String(c);
      delete panel.dataset.value;
      panel.replaceChildren(el('p', { class: 'hint', text: sayText('tq.covered') }));
      return true;
    },
    // A cell picked: its question, unless it is answered.
    pick(td) {
      const r = Number(td.dataset.row), c = Number(td.dataset.col);
      if (!quiz.on || answered.has(r + ',' + c)) return;
      quiz.ask(cellParts(r, c, why.get(r + ',' + c) || []), () => { answered.add(r + ',' + c); cover(); explain(r, c); });
    },
  };
}

// The sets' exercise: `section` the grammar section's body, `sets` the table of the sets.
export function quizSets(section, sets) {
  const answered = new Set();
  const cover = () => {
    sets.classList.toggle('quiz', quiz.on);
    for (const tr of sets.querySelectorAll('tr[data-nt]')) {
      const nt = Number(tr.dataset.nt);
      tr.classList.toggle('covered', quiz.on && !answered.has(nt));
      let button = tr.querySelector('.quiz-fill');
      if (!button) {
        button = el('button', { type: 'button', class: 'quiz-fill', 'data-nt': String(nt), text: sayText('tq.fill'),
          onclick: () => quiz.ask([setPart(nt, true), setPart(nt, false)], () => { answered.add(nt); cover(); }) });
        tr.firstElementChild.append(' ', button);
      }
      button.hidden = !quiz.on || answered.has(nt);
    }
  };
  const quiz = new Predictor('grammar', cover);
  section.prepend(el('p', { class: 'quiz-bar' }, quiz.toggle, ' ', sayText('tq.toggle.grammar')), quiz.panel);
  cover();
}
