// Predict mode in the assembly: group by group as the writer wrote them (D.asm.groups: a flushed
// triad's four lines, a statement entry's lines, a label), which asm lines it becomes, picked in
// order from a shuffled set of its own lines and a few of its neighbours'. The header, the data
// lines and the trailer are shown; the lines of the groups not yet predicted are blank.
import { el } from './dom.js';
import { D, refName } from './data.js';
import { say, sayText, sayCount, code } from './catalog.js';
import { Predictor, shuffled } from './predict.js';
import { listNamed } from './list.js';
import { noteOf } from './notes.js';

const A = D.asm.lines, P = D.postfix.entries, FORMS = D.asm.forms || [];
// The templates whose lines are asked: everything between the data lines and the trailer.
const ASKED = new Set(['label', 'assign', 'triad', 'jump', 'scan', 'ret', 'compare', 'print', 'fun', 'call', 'funend', 'start']);
// The groups asked: { form, at, from, to } (asm lines from..to-1).
export const asmGroups = (D.asm.groups || []).map(([first, count, form, at]) => ({ form: FORMS[form], at: at, from: first, to: first + count }))
  .filter((g) => ASKED.has(g.form));
export const groupOfLine = new Int32Array(A.length).fill(-1);
asmGroups.forEach((g, n) => { for (let k = g.from; k < g.to; k++) groupOfLine[k] = n; });

const entryText = (i) => (P[i] ? refName(P[i][0], P[i][1]) : '\u2026');
const linesOf = (g) => A.slice(g.from, g.to).map((x) => x[0]);
// What the writer wrote a group for, in words: the triad, the entry (with what it is), the label.
export function groupWhat(g) {
  if (g.form === 'triad') {
    const t = entryText(g.at) + ' = ' + [2, 3, 4].map((d) => entryText(g.at + d)).join(' ');
    return say('predict3.triad', { triad: code(t) });
  }
  if (g.form === 'label') return g.at >= D.postfix.total ? say('predict3.label.end') : say('predict3.label', { number: g.at + 1 });
  return say('predict3.entry', { number: g.at + 1, what: say('predict3.form.' + g.form, { entry: code(entryText(g.at)) }) });
}
export const groupWhatText = (g) => groupWhat(g).map((x) => (x instanceof Node ? x.textContent : x)).join('');

// The texts offered for group n, each with the asm line it stands for: the group's own lines and
// up to three of its neighbours' (at most nine in all, one key each).
function offers(n) {
  const g = asmGroups[n], out = [];
  const add = (k) => { if (!out.some((o) => o.text === A[k][0])) out.push({ text: A[k][0], line: k }); };
  for (let k = g.from; k < g.to; k++) add(k);
  const own = out.length, extra = Math.min(3, 9 - own);
  for (const m of [n + 1, n - 1, n + 2, n - 2, n + 3, n - 3, n + 4]) {
    const h = asmGroups[m];
    if (!h || out.length >= own + extra) continue;
    for (let j = 0, size = h.to - h.from; j < size; j++) {
      const before = out.length;
      add(h.from + (n + j) % size);
      if (out.length > before) break;
    }
  }
  return { own: out.slice(0, own), offered: out };
}

function why(n, own, offered, picked) {
  const out = [], note = (k) => { const w = noteOf('asm', k); return w ? [' ', ...say('predict.note', { note: w })] : []; };
  const ownTexts = own.map((o) => o.text);
  for (const t of picked) {
    if (ownTexts.includes(t)) continue;
    const o = offered.find((x) => x.text === t);
    out.push(...say('predict3.other', { text: code(t), what: groupWhat(asmGroups[groupOfLine[o.line]]) }), ...note(o.line), ' ');
  }
  const missing = own.filter((o) => !picked.includes(o.text));
  if (missing.length) {
    out.push(...sayCount('predict3.missing', missing.length, { note: noteOf('asm', missing[0].line) || '\u2014' }));
  } else if (!out.length) {
    // The right lines in another order: the first one out of its place.
    const k = own.findIndex((o, j) => picked[j] !== o.text);
    out.push(...say('predict3.order', { text: code(own[k].text), place: k + 1 }), ...note(own[k].line));
  }
  return out;
}

function question(n) {
  const g = asmGroups[n], { own, offered } = offers(n), line = A[g.from][1];
  const source = (D.source.lines[line - 1] || '').trim();
  return [{ name: 'asm', multi: true, ordered: true,
    prompt: say('predict3.ask', { what: groupWhat(g), line: line || '\u2014', text: code(source) }),
    choices: shuffled(offered.map((o) => o.text), n).map((t) => ({ value: t, label: code(t) })),
    right: (set) => { const p = [...set]; return p.length === own.length && own.every((o, j) => p[j] === o.text); },
    why: (set) => why(n, own, offered, [...set]),
    shown: own.map((o) => o.text).join(' \u00B7 ') }];
}

export function asmPredict() {
  let groups = 0;
  const redraw = () => { const l = listNamed('asm'); if (l) l.redraw(); };
  const predictor = new Predictor('assembly', redraw);
  const next = el('button', { id: 'asm-next', type: 'button', text: sayText('predict2.next'), onclick: () => {
    if (!predictor.on || predictor.pending) return;
    if (groups >= asmGroups.length) { predictor.idle(say('predict3.done')); return; }
    const n = groups;
    predictor.ask(question(n), () => { groups = n + 1; const l = listNamed('asm'); if (l) l.reveal(asmGroups[n].from, asmGroups[n].to - 1); });
  } });
  const sync = () => { next.hidden = !predictor.on; };
  const toggled = predictor.onToggle;
  predictor.onToggle = (on) => { sync(); toggled(on); };
  sync();
  return { bar: el('div', { class: 'controls predict-bar' }, predictor.toggle, next), panel: predictor.panel,
    // asm line k (from 0) is still blank
    hidden: (k) => predictor.on && groupOfLine[k] >= groups };
}
