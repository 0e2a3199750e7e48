// How the page opens as its address asks (the fragment's parameters, fragment.js): `section=ID`
// in view, `step=N` the step shown by that section's stepper (pass 1's, or the execution's, where
// 0 is before the first step), `sections=ID,ID` only those sections shown (for a course page that
// embeds one). Where the reader is, for a host that makes a link to it: window.ctransWhere().
import { pageParams, formatFragment } from './fragment.js';
import { state } from './state.js';

const sections = () => [...document.querySelectorAll('main > section')];

// The section the reader is at: the one that takes the most of the window under the sticky header
// (the source, when pinned beside the others, stays in view whatever is read: it counts last).
function sectionInView() {
  const head = document.querySelector('header.top');
  const top = head ? head.getBoundingClientRect().bottom : 0, bottom = window.innerHeight;
  let current = '', most = -1;
  for (const s of sections()) {
    if (s.hidden || !s.offsetParent) continue;
    if (getComputedStyle(s).position === 'sticky') { if (!current) current = s.id; continue; }
    const r = s.getBoundingClientRect();
    const seen = Math.min(r.bottom, bottom) - Math.max(r.top, top);
    if (seen > most) { most = seen; current = s.id; }
  }
  return current;
}

// The step the section's stepper shows, as its counter numbers it.
function stepOf(section) {
  if (section === 'execution') return state.exec.at ? state.exec.at() + 1 : 0;
  return state.stepper.at() + 1;
}

// The address's parameters with `section` changed (the others, such as lang, kept).
function keepSection(id) {
  const params = pageParams();
  params.set('section', id);
  params.delete('step');
  try {
    history.replaceState(null, '', formatFragment(params) || location.pathname);
  } catch (e) { /* a page without an address of its own (a frame's srcdoc) */ }
}

export function openAsAsked() {
  const p = pageParams();
  const only = (p.get('sections') || '').split(',').filter(Boolean);
  if (only.length) {
    for (const s of sections()) s.hidden = !only.includes(s.id);
    for (const a of document.querySelectorAll('nav a[href^="#"]')) a.hidden = !only.includes(a.getAttribute('href').slice(1));
  }
  // The section links keep the address's other parameters: a link copied from the address bar
  // opens where the reader was, in the same language.
  for (const a of document.querySelectorAll('nav a[href^="#"]')) {
    a.addEventListener('click', (ev) => {
      const target = document.getElementById(a.getAttribute('href').slice(1));
      if (!target) return;
      ev.preventDefault();
      target.scrollIntoView({ block: 'start' });
      keepSection(target.id);
    });
  }
  const section = document.getElementById(p.get('section') || '');
  const step = p.has('step') ? Number.parseInt(p.get('step'), 10) : NaN;
  let view = section && !section.hidden ? section : null;
  if (Number.isFinite(step) && section && section.id === 'execution') state.exec.open(step - 1);
  else if (Number.isFinite(step) && (!section || section.id === 'pass1') && step >= 1) {
    state.stepper.open(step - 1);
    view = document.getElementById('stepper');
  }
  if (view) view.scrollIntoView({ block: 'start' });
  // A host that draws the page in a frame of its own shows it when drawn: it asks for that view then.
  window.ctransReveal = () => { if (view) view.scrollIntoView({ block: 'start' }); };
  // Predict mode as the section in view has it (or as any stepper has it, where that one has none).
  const predicting = (id) => {
    const own = document.getElementById('predict-' + id);
    const on = (b) => Boolean(b) && b.getAttribute('aria-pressed') === 'true';
    return own ? on(own) : [...document.querySelectorAll('.predict-toggle')].some(on);
  };
  window.ctransWhere = () => {
    const id = sectionInView();
    return { section: id, step: id === 'pass1' || id === 'execution' ? stepOf(id) : 0, predict: predicting(id) };
  };
}
