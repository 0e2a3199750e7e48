// Predict mode in the assembly: source line by source line, which asm lines it becomes, picked
// from a shuffled set of its own lines and a few of its neighbours'. The lines of the lines not
// yet predicted are blank in the list. The answers are D.asm.lines (each with its source line).
import { el } from './dom.js';
import { D } from './data.js';
import { say, sayText, code } from './catalog.js';
import { Predictor, shuffled } from './predict.js';
import { listNamed } from './list.js';
import { noteOf } from './notes.js';

const A = D.asm.lines;
// The runs of asm lines of one source line: { line, from, to } (asm lines from..to-1).
export const asmGroups = (() => {
  const out = [];
  A.forEach(([, line], k) => {
    if (!line) return;
    const last = out[out.length - 1];
    if (last && last.line === line && last.to === k) last.to = k + 1; else out.push({ line: line, from: k, to: k + 1 });
  });
  return out;
})();
const texts = (g) => [...new Set(A.slice(g.from, g.to).map((x) => x[0]))];
export const groupOfLine = new Int32Array(A.length).fill(-1);
asmGroups.forEach((g, n) => { for (let k = g.from; k < g.to; k++) groupOfLine[k] = n; });

function question(n) {
  const g = asmGroups[n], own = texts(g), offered = own.slice();
  for (const m of [n + 1, n - 1, n + 2, n - 2, n + 3]) {
    if (!asmGroups[m]) continue;
    for (const t of texts(asmGroups[m])) if (offered.length < own.length + 3 && !offered.includes(t)) { offered.push(t); break; }
  }
  const source = D.source.lines[g.line - 1] || '';
  return [{ name: 'asm', multi: true,
    prompt: say('predict3.ask', { line: g.line, text: code(source.trim()) }),
    choices: shuffled(offered, n).map((t) => ({ value: t, label: code(t) })),
    right: (set) => set.size === own.length && own.every((t) => set.has(t)),
    why: (set) => {
      const out = [];
      for (const t of set) {
        if (own.includes(t)) continue;
        const k = A.findIndex((x, j) => x[0] === t && groupOfLine[j] >= 0 && groupOfLine[j] !== n);
        const note = k >= 0 ? noteOf('asm', k) : null;
        out.push(...say('predict3.other', { text: code(t), line: k >= 0 ? A[k][1] : '\u2014' }), ' ',
          ...(note ? [...say('predict.note', { note: note }), ' '] : []));
      }
      const missing = own.filter((t) => !set.has(t)).length;
      if (missing) out.push(...say('predict3.missing', { count: missing, line: g.line }));
      return out;
    }, shown: own.join(' \u00B7 ') }];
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
