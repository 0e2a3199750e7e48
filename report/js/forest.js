// The parse forest the recognizer has built up to the stepper's step.
import { el, fill, fmt } from './dom.js';
import { sym, isNonterminal } from './data.js';
import { markText } from './scan.js';
import { T, inputMark } from './trace.js';

// Each stack cell is the root of a tree: a reduce joins the handle's trees under the rule's
// left side. Rebuilt from step 1 for every step shown, so only for traces of moderate length.
const FOREST_STEPS = 50000;
const FOREST_NODES = 400;  // drawn at most, from the top of the stack down
function forestAfter(n) {
  const f = [];
  for (let i = 0; i < n; i++) {
    const a = T[i], handle = f.slice(a[5]);
    f.length = Math.min(f.length, a[5]);
    const read = a[3] === 'push' || a[3] === 'shift' ? inputMark(i) : -1;
    for (const c of a[6]) {
      f.push(a[3] === 'reduce' ? { code: c, rule: a[4], step: i, kids: handle } : { code: c, mark: read, step: i, kids: [] });
    }
  }
  return f;
}
export function drawForest(cur) {
  const box = document.getElementById('step-forest');
  if (!box) return;
  if (T.length > FOREST_STEPS) {
    box.replaceChildren(el('p', { class: 'hint', text: 'Shown for traces of up to ' + fmt(FOREST_STEPS) + ' steps.' }));
    return;
  }
  const roots = forestAfter(cur + 1);
  let budget = FOREST_NODES;
  const node = (t) => {
    budget--;
    const label = el('span', { class: 'tree-node' + (isNonterminal(t.code) ? ' nt' : ' t') + (t.step === cur ? ' new' : ''),
      'data-code': String(t.code) }, sym(t.code));
    const own = t.mark >= 0 ? markText(t.mark) : '';
    if (own && own !== sym(t.code)) label.append(' ', el('code', { text: own }));
    if (t.rule !== undefined) label.title = 'rule ' + t.rule + ', step ' + fmt(t.step + 1);
    const li = el('li', {}, label);
    if (t.kids.length) {
      const ul = el('ul');
      for (const k of t.kids) { if (budget <= 0) { ul.append(el('li', { text: '\u2026' })); break; } ul.append(node(k)); }
      li.append(ul);
    }
    return li;
  };
  // From the top down; a run of equal one-symbol trees is drawn once with its count.
  const items = [];
  let k = roots.length - 1;
  while (k >= 0 && budget > 0) {
    const t = roots[k];
    let n = 1;
    if (!t.kids.length) while (k - n >= 0 && !roots[k - n].kids.length && roots[k - n].code === t.code && roots[k - n].step !== cur) n++;
    const li = node(t);
    if (n > 2) li.firstChild.append(el('span', { class: 'count', text: ' \u00D7' + fmt(n) }));
    else n = 1;
    items.unshift(li);
    k -= n;
  }
  if (k >= 0) items.unshift(el('li', { class: 'hint', text: fmt(k + 1) + ' trees below \u2026' }));
  box.replaceChildren(fill(el('ul', { class: 'forest' }), items));
}
