// Predict mode: before a stepper shows its next step the student answers what it will be. A
// question is a list of parts (pass 1 asks the relation, then the action, then the rule); a part
// offers choices (one, or several to pick), or a field to type in. A right answer goes on; a wrong
// one stays, says why and offers another try or the answer. The score counts each question once:
// tried, and right first time when no part needed a second try or the answer.
import { el } from './dom.js';
import { D } from './data.js';
import { pageParams } from './fragment.js';
import { say, sayText } from './catalog.js';
import { scoreOf, addScore } from './predictscore.js';

// Every stepper starts in predict mode on an exercise page and with #predict in the address.
export const exercise = Boolean(D.exercise);
export const predictAll = exercise || pageParams().has('predict');

// A small shuffle that gives the same order for the same seed (a step's choices stay where they
// were when it is asked again).
export function shuffled(items, seed) {
  const out = items.slice();
  let s = (seed * 2654435761 + 12345) >>> 0;
  for (let i = out.length - 1; i > 0; i--) {
    s = (Math.imul(s ^ (s >>> 15), 2246822519) + 0x9e3779b9) >>> 0;
    const j = s % (i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

export class Predictor {
  // section: the stepper's name ('pass1', 'pass2', 'assembly', 'execution'); onToggle(on) is
  // told when the student switches the mode.
  constructor(section, onToggle) {
    this.section = section;
    this.on = predictAll;
    this.onToggle = onToggle || (() => {});
    this.question = null;
    this.toggle = el('button', { id: 'predict-' + section, class: 'predict-toggle', type: 'button',
      'aria-pressed': String(this.on), title: sayText('predict.toggle.title'), text: sayText('predict.toggle'),
      onclick: () => this.setOn(!this.on) });
    this.prompt = el('div', { class: 'predict-q' });
    this.choices = el('div', { class: 'predict-choices', role: 'group' });
    this.why = el('div', { class: 'predict-why', 'aria-live': 'polite' });
    this.after = el('div', { class: 'predict-after' });
    this.score = el('p', { class: 'predict-score' });
    this.panel = el('div', { id: 'predict-' + section + '-panel', class: 'predict', 'data-section': section, 'data-state': 'idle' },
      this.prompt, this.choices, this.why, this.after, this.score);
    this.panel.addEventListener('keydown', (ev) => this.key(ev));
    this.panel.hidden = !this.on;
    this.idle();
  }
  setOn(on) {
    this.on = on;
    this.toggle.setAttribute('aria-pressed', String(on));
    this.panel.hidden = !on;
    if (!on) this.question = null;
    this.idle();
    this.onToggle(on);
  }
  showScore() {
    const s = scoreOf(this.section);
    this.score.dataset.tried = String(s.tried);
    this.score.dataset.right = String(s.right);
    this.score.textContent = sayText('predict.score', { tried: s.tried, right: s.right });
  }
  // Waiting for the next step (after a right answer: said so).
  idle(words) {
    this.question = null;
    this.panel.dataset.state = words ? 'right' : 'idle';
    this.prompt.replaceChildren(...(words || []), ...(words ? [' '] : []), ...say('predict.idle.' + this.section));
    this.choices.replaceChildren();
    this.why.replaceChildren();
    this.after.replaceChildren();
    this.showScore();
  }
  get pending() { return this.question !== null; }
  // Asks `parts` in turn; done() once every part is answered (or revealed).
  ask(parts, done) {
    this.back = document.activeElement;
    this.question = { parts: parts, at: 0, clean: true, done: done };
    this.showPart();
  }
  showPart() {
    const q = this.question, p = q.parts[q.at];
    this.panel.dataset.state = 'asking';
    this.panel.dataset.part = p.name || String(q.at);
    this.prompt.replaceChildren(...p.prompt);
    this.why.replaceChildren();
    this.after.replaceChildren();
    this.picked = new Set();
    if (p.field) {
      const input = el('input', { class: 'predict-field', type: p.field, 'aria-label': sayText('predict.field'),
        onkeydown: (ev) => { if (ev.key === 'Enter') { ev.preventDefault(); this.answer(input.value.trim()); } } });
      this.choices.replaceChildren(input, el('button', { type: 'button', class: 'predict-check', text: sayText('predict.check'),
        onclick: () => this.answer(input.value.trim()) }));
      input.focus();
      return;
    }
    this.choices.replaceChildren(...p.choices.map((c, k) => {
      const b = el('button', { type: 'button', class: 'predict-choice', 'data-choice': String(k), 'data-value': String(c.value),
        onclick: () => (p.multi ? this.togglePick(k) : this.answer(c.value)) }, k < 9 ? el('kbd', { text: String(k + 1) }) : null, ...[].concat(c.label));
      if (p.multi) b.setAttribute('aria-pressed', 'false');
      return b;
    }));
    if (p.multi) {
      this.choices.append(el('button', { type: 'button', class: 'predict-check', text: sayText('predict.check'),
        onclick: () => this.answer(new Set([...this.picked].map((k) => p.choices[k].value))) }));
    }
    const first = this.choices.querySelector('button');
    if (first) first.focus();
  }
  // A part whose answer is ordered numbers its picks in the order they were made.
  togglePick(k) {
    if (this.picked.has(k)) this.picked.delete(k); else this.picked.add(k);
    const b = this.choices.querySelector('[data-choice="' + k + '"]');
    if (b) b.setAttribute('aria-pressed', String(this.picked.has(k)));
    if (!this.question.parts[this.question.at].ordered) return;
    const order = [...this.picked];
    for (const c of this.choices.querySelectorAll('.predict-choice')) {
      const at = order.indexOf(Number(c.dataset.choice));
      if (at >= 0) c.dataset.order = String(at + 1); else delete c.dataset.order;
    }
  }
  key(ev) {
    if (!this.question || ev.altKey || ev.ctrlKey || ev.metaKey || (ev.target && ev.target.tagName === 'INPUT')) return;
    if (/^[1-9]$/.test(ev.key)) {
      const b = this.choices.querySelector('[data-choice="' + (Number(ev.key) - 1) + '"]');
      if (b && this.panel.dataset.state !== 'idle') { ev.preventDefault(); b.click(); }
    }
  }
  answer(value) {
    const q = this.question;
    if (!q) return;
    const p = q.parts[q.at];
    if (p.right(value)) { this.next(); return; }
    q.clean = false;
    this.panel.dataset.state = 'wrong';
    this.why.replaceChildren(el('p', { class: 'predict-wrong' }, el('strong', { text: sayText('predict.wrong') }), ' ', ...p.why(value)));
    const again = el('button', { type: 'button', class: 'predict-again', text: sayText('predict.again'), onclick: () => this.showPart() });
    this.after.replaceChildren(again, el('button', { type: 'button', class: 'predict-reveal', text: sayText('predict.reveal'),
      onclick: () => this.reveal() }));
    again.focus();
  }
  // The answer of this part, shown; then on.
  reveal() {
    const q = this.question, p = q.parts[q.at];
    q.clean = false;
    q.revealed = (q.revealed || []).concat([[].concat(p.shown)]);
    this.next();
  }
  next() {
    const q = this.question;
    if (++q.at < q.parts.length) { this.showPart(); return; }
    addScore(this.section, q.clean);
    const told = q.revealed ? q.revealed.flatMap((w) => say('predict.was', { answer: w })) : say('predict.right');
    this.idle(told);
    this.panel.dataset.state = q.clean ? 'right' : 'revealed';
    if (this.back && document.contains(this.back) && !this.panel.contains(this.back)) this.back.focus();
    q.done();
  }
}

// A stepper's step-forward through predict mode: `gate(from, to, proceed)` is true when it asked
// instead (proceed() shows the step once answered), false when the stepper goes on by itself.
// Only a single step forward to a step that has a question (ask(to) gives its parts, or null)
// is asked, each step once a page visit; a pending question takes no other single step.
export function gateOf(predictor, ask) {
  const answered = new Set();
  let through = false;
  return (from, to, proceed) => {
    if (!predictor.on || through) return false;
    if (predictor.pending && to === from + 1) return true;
    const parts = to === from + 1 && !answered.has(to) ? ask(to) : null;
    if (!parts) { predictor.idle(); return false; }  // a pending question is dropped
    predictor.ask(parts, () => { answered.add(to); through = true; try { proceed(); } finally { through = false; } });
    return true;
  };
}
