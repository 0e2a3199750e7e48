// Predict mode in pass 1: before a step that reads the matrix is shown, the relation of the
// compared pair, the action, and at a reduce where the handle starts and by which rule. The
// answers are the trace's and the facts' (D.trace, D.facts); the reasons of a wrong answer are
// the matrix cell's reasons, how a conflict was settled and the relations on the stack.
import { el } from './dom.js';
import { D, W, sym, RELATION, GLYPH, isConflict, ruleByNumber } from './data.js';
import { T, stackAfter, inputMark } from './trace.js';
import { SM, markText, badAt } from './scan.js';
import { why, reasonItem } from './relations.js';
import { relsAfter, stepSearch, settleNote } from './stepsearch.js';
import { production } from './grammar.js';
import { say, sayText, code } from './catalog.js';
import { shuffled } from './predict.js';

const RELATIONS = ['less', 'equal', 'greater', 'conflict', 'none'];
// The kind of answer a matrix value is.
export function relationKind(v) {
  if (v === W.none) return 'none';
  if (isConflict(v)) return 'conflict';
  return RELATION[v] === 'less' || RELATION[v] === 'equal' || RELATION[v] === 'greater' ? RELATION[v] : 'none';
}
export const actionKind = (a) => (a[3] === 'shift' || a[3] === 'reduce' ? a[3] : /^Error/.test(a[3]) ? 'error' : null);
const cells = (codes) => code(codes.map(sym).join(' '));
// The input of step i, with the lexeme's own text where the symbol does not name it already (an
// identifier, a number); at a bad character the symbol alone (pass 1 takes the one before again).
function inputWords(i) {
  const a = T[i], m = inputMark(i), own = m >= 0 && SM[m] && SM[m][0] === a[1] && !badAt.has(m) ? markText(m) : '';
  return [code(sym(a[1])), ...(own && own !== sym(a[1]) ? [' ', code(own)] : [])];
}

// The cell's value and its reasons, in words.
function cellWhy(top, input, v) {
  const r = D.symbols.findIndex((s) => s.code === top), c = D.symbols.findIndex((s) => s.code === input);
  const reasons = r >= 0 && c >= 0 ? why.get(r + ',' + c) || [] : [];
  const head = say('predict1.cell', { top: code(sym(top)), input: code(sym(input)),
    relation: sayText('predict1.rel.' + relationKind(v)) + (GLYPH[v] ? ' (' + GLYPH[v] + ')' : '') });
  return [...head, ...(reasons.length ? [el('ul', { class: 'reasons' }, ...reasons.map((x) => reasonItem(x, top, input)))] : [])];
}
// Why the action follows from the relation (a conflict: how it was settled; an error met in the
// search for the handle: what it met).
const PLAIN = { less: 'shift', equal: 'shift', greater: 'reduce', none: 'error' };
function actionWhy(i, v, before) {
  const a = T[i], kind = relationKind(v), act = actionKind(a), settled = settleNote(i, before);
  const out = [];
  if (kind === 'conflict' || PLAIN[kind] === act) {
    out.push(...say('predict1.act.' + kind));
  } else if (kind === 'greater' && act === 'error') {
    const s = stepSearch(i), key = 'action.' + a[3] + (a[3] === 'Error4' && s && s.stopped === 'inside' ? '.inside' : '');
    out.push(...say('predict1.act.searcherror', { error: a[3], what: sayText(key) }));
  } else {
    out.push(...say('predict1.act.other', { relation: sayText('predict1.rel.' + kind), action: sayText('predict1.do.' + act) }));
  }
  if (settled) { settled.removeAttribute('id'); out.push(' ', settled); }  // the stepper's own has the id
  if (act === 'error' && kind === 'conflict') out.push(' ', ...say('predict1.act.error', { error: a[3] }));
  return out;
}

// The rules offered for a reduce: its own, those ending in the same symbol, those of the same
// left side, at most six in all.
function ruleChoices(i) {
  const own = ruleByNumber.get(T[i][4]);
  if (!own) return [];
  const last = own.rhs[own.rhs.length - 1], pick = [own.number];
  for (const test of [(r) => r.rhs[r.rhs.length - 1] === last, (r) => r.lhs === own.lhs, () => true]) {
    for (const r of D.grammar.rules) if (pick.length < 6 && !pick.includes(r.number) && test(r)) pick.push(r.number);
  }
  return shuffled(pick, i);
}

// The parts asked before step i is shown (null: nothing to ask there).
export function pass1Question(i) {
  const a = T[i], row = D.facts.steps[i];
  if (!a || a[2] === null || a[1] === null || !row || !row[0] || !actionKind(a)) return null;
  const v = a[2], top = row[0], input = a[1], before = stackAfter(i), step = String(i + 1);
  const pair = { step: step, top: code(sym(top)), input: inputWords(i) };
  const parts = [{
    name: 'relation', prompt: say('predict1.ask.relation', pair),
    choices: RELATIONS.map((k) => ({ value: k, label: sayText('predict1.rel.' + k) + (k === 'conflict' || k === 'none' ? '' : ' ' + GLYPH[W[k]]) })),
    right: (x) => x === relationKind(v), why: () => cellWhy(top, input, v), shown: sayText('predict1.rel.' + relationKind(v)),
  }, {
    name: 'action', prompt: say('predict1.ask.action', pair),
    choices: ['shift', 'reduce', 'error'].map((k) => ({ value: k, label: sayText('predict1.do.' + k) })),
    right: (x) => x === actionKind(a), why: () => actionWhy(i, v, before), shown: sayText('predict1.do.' + actionKind(a)),
  }];
  const search = a[3] === 'reduce' ? stepSearch(i) : null;
  if (search && search.start >= 0 && search.start < before.length) {
    const rels = relsAfter(i), from = Math.max(0, before.length - 8);
    const offered = [];
    for (let j = from; j < before.length; j++) offered.push(j);
    parts.push({
      name: 'handle', prompt: say('predict1.ask.handle', { step: step }),
      choices: offered.map((j) => ({ value: j, label: [code(sym(before[j])), ' ', el('small', { text: sayText('predict1.cellno', { cell: j + 1 }) })] })),
      right: (j) => j === search.start,
      // Where the search went: past the cells above its stop, never down to those below it; at
      // its stop the handle was moved (a block, a call's first argument).
      why: (j) => (j > search.stop
        ? say('predict1.handle.higher', { below: code(sym(before[j - 1])), cell: code(sym(before[j])),
          relation: sayText('predict1.rel.' + relationKind(rels[j])) + (GLYPH[rels[j]] ? ' (' + GLYPH[rels[j]] + ')' : '') })
        : j === search.stop ? say('predict1.handle.stop', { cell: code(sym(before[j])) })
          : say('predict1.handle.lower', { cell: code(sym(before[j])) })).concat(search.adjusted !== 'none' ? [' ', ...say('predict1.handle.' + search.adjusted)] : []),
      shown: sayText('predict1.cellat', { symbol: sym(before[search.start]), cell: search.start + 1 }),
    });
  }
  if (a[3] === 'reduce' && ruleByNumber.has(a[4])) {
    const own = ruleByNumber.get(a[4]), handle = before.slice(a[5], a[5] + own.rhs.length);
    parts.push({
      name: 'rule', prompt: say('predict1.ask.rule', { step: step }),
      choices: ruleChoices(i).map((n) => ({ value: n, label: [sayText('predict1.rule', { rule: n }) + ': ', production(ruleByNumber.get(n))] })),
      right: (n) => n === a[4],
      why: (n) => say('predict1.rule.wrong', { rule: n, rhs: cells(ruleByNumber.get(n).rhs), handle: cells(handle) }),
      shown: sayText('predict1.rule', { rule: a[4] }),
    });
  }
  return parts;
}
