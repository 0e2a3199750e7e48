// Notices of what a cut list leaves out.
import { el, fmt } from './dom.js';
import { D } from './data.js';
import { sayText } from './catalog.js';

export const shownOf = (part) => (part.actions || part.entries || part.lines || part.marks || part.stream).length;
export function cutNote(part, what) {
  if (!part.cut) return null;
  const shown = shownOf(part);
  return el('p', { class: 'cut-note', 'data-cut': what },
    el('strong', { text: sayText('cut.head') }),
    sayText('cut.note', { shown: fmt(shown), total: fmt(part.total), what: what, left: fmt(part.total - shown) }) +
    (D.limits.note ? ' ' + D.limits.note : ''));
}

