// The parse forest the recognizer has built up to the stepper's step, drawn from D.forest: each
// action's change to it, which C++ found from the record (report/DATA.md, "forest"). One tree
// per stack cell, bottom first; a tree is drawn as a tree where it fits the box, else indented.
import { el, fmt, plural } from './dom.js';
import { D, sym, isNonterminal, ruleByNumber } from './data.js';
import { markText } from './scan.js';
import { T } from './trace.js';
import { say, sayText, sayCountText, code } from './catalog.js';

const F = D.forest || { steps: [], notes: [] };
const NOTE = new Map(F.notes.map(([step, key]) => [step, key]));
// The nodes are made once, on the first drawing, for traces up to this length.
const FOREST_STEPS = 50000;
const FOREST_NODES = 400;  // drawn at most, from the top of the stack down
const CHECKPOINT = 512;

// What a reduce did with the cells from its `keep` up: the first `kids` are its rule's, the next
// `dropped` were taken along beyond it, and the rest stay on the stack above its node.
export function handleFacts(i) {
  const a = T[i], f = F.steps[i];
  if (!a || a[3] !== 'reduce' || !f || f.length < 2) return null;
  return { kids: f[0], dropped: f[1], carried: a[6].length - 1 };
}

let made = null;  // made[i]: the node action i made (or put back), else null
let checkpoints = null;  // [n, the trees after n actions]
// Applies action i to the stack of trees.
function apply(stack, i) {
  const a = T[i], n = made[i];
  const cut = stack.splice(a[5]);
  if (!n) return;
  stack.push(n);
  if (a[3] === 'reduce') for (const c of cut.slice(n.kids.length + n.dropped.length)) stack.push(c);
}
function build() {
  made = new Array(T.length).fill(null);
  checkpoints = [[0, []]];
  const stack = [];
  let since = 0;
  for (let i = 0; i < T.length && i < F.steps.length; i++) {
    const a = T[i], f = F.steps[i];
    const cut = stack.slice(a[5]);
    if (a[3] === 'push' || a[3] === 'shift') {
      made[i] = { code: a[6][0], step: i, mark: f[0], kids: [], dropped: [], note: NOTE.get(i) };
    } else if (a[3] === 'reduce') {
      made[i] = { code: a[6][0], step: i, rule: a[4], kids: cut.slice(0, f[0]), dropped: cut.slice(f[0], f[0] + f[1]),
        note: NOTE.get(i) };
    } else if (a[3] === 'restore' && made[f[0]]) {
      made[i] = made[f[0]];
      made[i].putBack = i;
      made[i].putBackNote = NOTE.get(i);
      made[i].putBackFrom = f[1] >= 0 ? made[f[1]] : null;
    }
    apply(stack, i);
    if (++since >= Math.max(CHECKPOINT, stack.length)) { checkpoints.push([i + 1, stack.slice()]); since = 0; }
  }
}
function treesAfter(n) {
  let lo = 0, hi = checkpoints.length - 1;
  while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (checkpoints[mid][0] <= n) lo = mid; else hi = mid - 1; }
  const [from, kept] = checkpoints[lo];
  const s = kept.slice();
  for (let i = from; i < n; i++) apply(s, i);
  return s;
}

// A note's sentence, by its key.
function noteWords(key, t) {
  return say('forest.note.' + key, { open: code('('), close: code(')'), expr: code('EXPR'), rule: t && t.putBackFrom ? String(t.putBackFrom.rule) : '' });
}
// Draws trees at step `cur` within a budget of nodes; `notes` gathers the notes met, by label.
function Drawer(cur, notes) {
  let budget = FOREST_NODES;
  const label = (t, dropped, putBack) => {
    const noted = putBack ? 'putback' : !dropped && t.putBack <= cur ? t.putBackNote : t.note;
    const own = t.mark >= 0 ? markText(t.mark) : '';
    const fresh = t.step === cur || (t.putBack === cur && !putBack);
    const lab = el('span', { class: 'tree-node' + (isNonterminal(t.code) ? ' nt' : ' t') + (fresh ? ' new' : '') +
      (dropped ? ' dropped' : ''), 'data-code': String(t.code), 'data-step': String(t.step) },
    dropped ? el('span', { class: 'dropped-word', text: say('forest.dropped').join('') + ' ' }) : null, sym(t.code));
    if (own && own !== sym(t.code)) lab.append(' ', el('code', { text: own }));
    lab.title = t.rule !== undefined ? say('forest.rule', { rule: t.rule, step: fmt(t.step + 1) }).join('') : say('forest.read', { step: fmt(t.step + 1) }).join('');
    if (noted) {
      lab.dataset.note = noted;
      notes.set(lab, noteWords(noted, t));
    }
    return lab;
  };
  // One tree as nested lists; the same markup is drawn as a tree or indented by its class.
  const node = (t, dropped, parent) => {
    budget--;
    const putBack = dropped && t.putBack <= cur && t.putBackFrom === parent;
    const li = el('li', {}, label(t, dropped, putBack));
    const kids = putBack ? [] : t.kids.map((k) => [k, false]).concat(t.dropped.map((k) => [k, true]));
    if (kids.length) {
      const ul = el('ul');
      for (const [k, d] of kids) {
        if (budget <= 0) { ul.append(el('li', { text: '\u2026' })); break; }
        ul.append(node(k, d, t));
      }
      li.append(ul);
    }
    return li;
  };
  return { node: node, left: () => budget };
}

let shown = -1;  // the step drawn last: drawn again when the box opens, as its width decides the form
export function drawForest(cur) {
  const box = document.getElementById('step-forest');
  if (!box) return;
  const details = box.closest('details');
  if (shown < 0 && details) details.addEventListener('toggle', () => { if (details.open) drawForest(shown); });
  shown = cur;
  if (T.length > FOREST_STEPS) {
    box.replaceChildren(el('p', { class: 'hint', text: say('forest.long', { steps: fmt(FOREST_STEPS) }).join('') }));
    return;
  }
  if (!made) build();
  const roots = treesAfter(cur + 1), notes = new Map(), draw = Drawer(cur, notes);
  // From the top down; a run of equal one-symbol trees is drawn once with its count.
  const items = [];
  let k = roots.length - 1;
  while (k >= 0 && draw.left() > 0) {
    const t = roots[k];
    let n = 1;
    if (!t.kids.length) while (k - n >= 0 && !roots[k - n].kids.length && roots[k - n].code === t.code && roots[k - n].step !== cur) n++;
    const ul = el('ul', { class: 'ftree' }, draw.node(t, false, null));
    if (n > 2) ul.querySelector('.tree-node').append(el('span', { class: 'count', text: ' \u00D7' + fmt(n) }));
    else n = 1;
    items.unshift(el('div', { class: 'forest-tree', 'data-root': String(k) }, ul));
    k -= n;
  }
  const row = el('div', { class: 'forest' });
  if (k >= 0) row.append(el('div', { class: 'hint', text: say('forest.below', { trees: fmt(k + 1) }).join('') }));
  for (const it of items) row.append(it);
  // The notes numbered in the order they stand, listed under the forest.
  const list = el('ol', { class: 'forest-notes' });
  for (const lab of row.querySelectorAll('.tree-node[data-note]')) {
    list.append(el('li', {}, ...notes.get(lab)));
    lab.append(el('sup', { class: 'note-ref', text: String(list.children.length) }));
  }
  box.replaceChildren(row, list.children.length ? list : '');
  // A tree wider than the box is drawn indented instead.
  const room = row.clientWidth;
  for (const it of items) if (it.scrollWidth > room) it.classList.add('outline');
}

// The cells a reduce replaced (its rule's and those dropped), drawn by `cell(code, j)`, and what
// it left: the dropped cells and those that stayed above its node, in words.
export function reducedHandle(i, before, cell) {
  const h = handleFacts(i);
  if (!h) return [];
  const a = T[i], took = h.kids + h.dropped;
  const cells = before.slice(a[5], a[5] + took).map((c, j) => {
    const x = cell(c, a[5] + j);
    if (j >= h.kids) x.classList.add('dropped');
    return x;
  });
  return [el('span', { class: 'handle-label', text: say('handle.label').join('') }),
    el('span', { id: 'step-handle', class: 'stack handle', 'data-kids': String(h.kids), 'data-dropped': String(h.dropped) }, ...cells)];
}
export function reduceNote(i, before) {
  const h = handleFacts(i);
  if (!h || (!h.dropped && !h.carried)) return null;
  const a = T[i], out = el('p', { id: 'step-reduce-note', class: 'fixed-note' });
  const words = (from, to) => el('code', { text: before.slice(from, to).map(sym).join(' ') });
  if (h.dropped) {
    const from = a[5] + h.kids, rule = ruleByNumber.get(a[4]);
    out.append(...say('reduce.dropped', { rule: String(a[4]), m: sayCountText('count.symbol', rule ? rule.rhs.length : h.kids),
      k: String(h.kids), n: String(h.kids + h.dropped), cells: words(from, from + h.dropped), them: sayText(h.dropped === 1 ? 'reduce.it' : 'reduce.them') }));
    const next = T[i + 1];
    if (next && next[3] === 'restore' && F.steps[i + 1] && F.steps[i + 1][1] === i) {
      out.append(...say('reduce.putback', { cell: code(sym(next[6][0])) }));
    }
  }
  if (h.carried) {
    const from = a[5] + h.kids + h.dropped;
    if (h.dropped) out.append(' ');
    out.append(...say('reduce.carried', { cells: words(from, before.length), lhs: code(sym(a[6][0])) }));
  }
  return out;
}
