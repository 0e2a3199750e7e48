// Predict mode in pass 2: the postfix stream entry by entry in its final order (as all.txt lists
// it), and after the last entry of a line the triads that line makes. Entries and triads not
// yet predicted are blank in their lists. The answers are D.postfix.entries and D.triads; the
// reasons of a wrong one are where the picked entry really stands (with its note) and the triad's
// operand order.
import { el } from './dom.js';
import { D, refName, streamText } from './data.js';
import { say, sayText, code } from './catalog.js';
import { Predictor, shuffled } from './predict.js';
import { listNamed } from './list.js';
import { noteOf } from './notes.js';

const P = D.postfix.entries, TR = D.triads;
const entryText = (i) => refName(P[i][0], P[i][1]);
export const triadText = (t, swap) => streamText(t[0]) + ' = ' + streamText(swap ? t[3] : t[1]) + ' ' + streamText(t[2]) + ' ' +
  streamText(swap ? t[1] : t[3]);

// The texts offered for entry i: its own and those of the entries around it, at most six.
function entryChoices(i) {
  const texts = [entryText(i)];
  for (const j of [i + 1, i + 2, i + 3, i + 4, i + 5, i - 1, i - 2, i + 6, i + 7, i - 3]) {
    if (j >= 0 && j < P.length && texts.length < 6 && !texts.includes(entryText(j))) texts.push(entryText(j));
  }
  return shuffled(texts, i);
}
function entryWhy(i, text) {
  let j = P.findIndex((e, k) => k > i && entryText(k) === text);
  const out = [];
  if (j >= 0) out.push(...say('predict2.later', { entry: code(text), number: j + 1 }));
  else if ((j = P.findIndex((e, k) => k < i && entryText(k) === text)) >= 0) out.push(...say('predict2.earlier', { entry: code(text), number: j + 1 }));
  const note = j >= 0 ? noteOf('postfix', j) : null;
  if (note) out.push(' ', ...say('predict.note', { note: note }));
  return out;
}
function entryQuestion(i) {
  return [{ name: 'entry', prompt: say('predict2.ask.entry', { number: i + 1, line: P[i][2] || '\u2014' }),
    choices: entryChoices(i).map((t) => ({ value: t, label: code(t) })), right: (t) => t === entryText(i),
    why: (t) => entryWhy(i, t), shown: entryText(i) }];
}
function triadQuestion(k) {
  const t = TR[k], right = triadText(t, false), swapped = triadText(t, true), texts = [right];
  if (swapped !== right) texts.push(swapped);
  for (const j of [k + 1, k - 1, k + 2, k - 2]) if (TR[j] && texts.length < 4 && !texts.includes(triadText(TR[j], false))) texts.push(triadText(TR[j], false));
  return [{ name: 'triad', prompt: say('predict2.ask.triad', { number: k, line: t[4] || '\u2014' }),
    choices: shuffled(texts, k + 7).map((x) => ({ value: x, label: code(x) })), right: (x) => x === right,
    why: (x) => {
      if (x === swapped) return say('predict2.triad.order', { left: code(streamText(t[1])), right: code(streamText(t[3])), op: code(streamText(t[2])) });
      const m = TR.findIndex((u) => triadText(u, false) === x), note = m >= 0 ? noteOf('triads', m) : null;
      return say('predict2.triad.other', { number: m, line: TR[m] ? TR[m][4] : '\u2014' })
        .concat(note ? [' ', ...say('predict.note', { note: note })] : []);
    }, shown: right }];
}

// The predictor of pass 2, with how much of each list is shown; hidden(list, i) says whether a
// row is still blank.
export function pass2Predict() {
  let entries = 0, triads = 0;
  const redraw = () => { for (const n of ['postfix', 'triads']) { const l = listNamed(n); if (l) l.redraw(); } };
  const predictor = new Predictor('pass2', redraw);
  // After the last entry of a line, that line's triads; those of no line with entries, at the end.
  const triadDue = () => triads < TR.length && (entries >= P.length ||
    (entries > 0 && P[entries - 1][2] !== P[entries][2] && TR[triads][4] <= P[entries - 1][2]));
  const next = el('button', { id: 'pass2-next', type: 'button', text: sayText('predict2.next'), onclick: () => {
    if (!predictor.on || predictor.pending) return;
    if (triadDue()) { const k = triads; predictor.ask(triadQuestion(k), () => { triads = k + 1; reveal('triads', k); }); return; }
    if (entries < P.length) { const i = entries; predictor.ask(entryQuestion(i), () => { entries = i + 1; reveal('postfix', i); }); return; }
    predictor.idle(say('predict2.done'));
  } });
  function reveal(name, i) { redraw(); const l = listNamed(name); if (l) l.reveal(i); }
  const bar = el('div', { class: 'controls predict-bar' }, predictor.toggle, next);
  const sync = () => { next.hidden = !predictor.on; };
  const toggled = predictor.onToggle;
  predictor.onToggle = (on) => { sync(); toggled(on); };
  sync();
  return {
    bar: bar, panel: predictor.panel,
    hidden: (name, i) => predictor.on && (name === 'postfix' ? i >= entries : i >= triads),
  };
}
