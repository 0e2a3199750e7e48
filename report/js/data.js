// The run's data (report/DATA.md), read once from <script id="ctrans-data">, and what names its
// codes and references in words: symbols, rules, relations, table rows.
import { sayText } from './catalog.js';

// The playground hands a long run's data over as text of its own (window.ctransDataText), so that
// no HTML parser reads it first.
export const D = JSON.parse(window.ctransDataText ?? document.getElementById('ctrans-data').textContent);
export const C = D.codes;
const symbolName = new Map(D.symbols.map((s) => [s.code, s.name]));
export function sym(code) {
  if (code === C.end || code === null || code === undefined) return 'end';
  return symbolName.has(code) ? symbolName.get(code) : String(code);
}
export const isNonterminal = (code) => code >= C.nonterminals[0] && code <= C.nonterminals[1];
export const isKeyword = (code) => code >= C.keywords[0] && code <= C.keywords[1];
export const ruleByNumber = new Map(D.grammar.rules.map((r) => [r.number, r]));
export function ruleText(number) {
  const r = ruleByNumber.get(number);
  return r ? sym(r.lhs) + ' \u2192 ' + r.rhs.map(sym).join(' ') : sayText('rule.n', { rule: number });
}
// A cell's value is the sum of its relations' weights; each relation has its own glyph,
// none of them a token of the language.
export const W = D.relations.weights;
export const RELATION = {}, GLYPH = {}, REL_CLASS = {};
const PARTS = [['equal', '\u2250', 'e'], ['less', '\u22D6', 'l'], ['greater', '\u22D7', 'g']];
for (const { value, name } of D.relations.values) {
  RELATION[value] = name;
  const parts = PARTS.filter(([n]) => name.includes(n));
  GLYPH[value] = parts.map((x) => x[1]).join('');
  REL_CLASS[value] = value === W.none ? 'v-none' : parts.length === 1 ? 'v-' + parts[0][0]
    : parts.length === 3 ? 'v-all' : 'v-' + parts.map((x) => x[2]).join('');
}
export const isConflict = (v) => GLYPH[v] !== undefined && GLYPH[v].length > 1;
// A relation's name in the page's language ("equal and less" -> relation.equal-and-less).
export const relName = (v) => (v === null || v === undefined ? '' : RELATION[v] ? sayText('relation.' + RELATION[v].replace(/[ ,]+/g, '-')) : String(v));

// What one lexeme reference (table, index) names, in words.
export const L = D.lexemes;
function keyword(index) {
  const i = index >= C.keywords[0] ? index - C.keywords[0] : index;   // referred to by their code
  return L.keywords[i] || String(index);
}
export function delimiterText(index) {
  const row = L.delimiters[index];
  if (!row) return '?' + index;
  return Object.prototype.hasOwnProperty.call(D.ops, row.name) ? D.ops[row.name] : row.name;
}
export const ident = (index) => (L.identifiers[index] ? L.identifiers[index].name : '?' + index);
export function refName(table, index) {
  switch (table) {
    case 0: return sayText('ref.jump', { entry: index });
    case 1: return keyword(index);
    case 2: return delimiterText(index);
    case 3: return ident(index);
    case 4: return index < L.numbers.length ? String(L.numbers[index]) : '?' + index;
    case 5: return sayText('ref.receives', { name: ident(index) });
    default: return table + ':' + index;
  }
}
export const TABLE_KIND = D.tables.postfix;
export function streamText(pos) {
  const e = L.stream[pos];
  return e ? refName(e[0], e[1]) : '?' + pos;
}
export const lineCount = D.source.lines.length;
export const symIndex = new Map(D.symbols.map((s, i) => [s.code, i]));
export const relationOf = (a, b) => (symIndex.has(a) && symIndex.has(b) ? D.matrix[symIndex.get(a)][symIndex.get(b)] : null);
