// How the page opens as its address asks (the fragment's parameters, fragment.js): `section=ID`
// in view, `step=N` the step shown by that section's stepper (pass 1's, or the execution's, where
// 0 is before the first step), `sections=ID,ID` only those sections shown (for a course page that
// embeds one). Where the reader is, for a host that makes a link to it: window.ctransWhere().
import { pageParams, formatFragment } from './fragment.js';
import { state } from './state.js';

const sections = () => [...document.querySelectorAll('main > section')];

// The section at the top of the window (under the sticky header).
function sectionInView() {
  const head = document.querySelector('header.top');
  const top = (head ? head.getBoundingClientRect().bottom : 0) + 8;
  let current = '';
  for (const s of sections()) {
    if (s.hidden || !s.offsetParent) continue;
    if (!current || s.getBoundingClientRect().top <= top) current = s.id;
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
  if (Number.isFinite(step) && section && section.id === 'execution') state.exec.open(step - 1);
  else if (Number.isFinite(step) && (!section || section.id === 'pass1') && step >= 1) state.stepper.open(step - 1);
  else if (section && !section.hidden) section.scrollIntoView({ block: 'start' });
  window.ctransWhere = () => {
    const id = sectionInView();
    return { section: id, step: id === 'pass1' || id === 'execution' ? stepOf(id) : 0 };
  };
}
