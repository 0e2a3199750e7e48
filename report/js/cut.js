// Notices of what a cut list leaves out.
import { el, fmt } from './dom.js';
import { D } from './data.js';

export const shownOf = (part) => (part.actions || part.entries || part.lines || part.marks || part.stream).length;
export function cutNote(part, what) {
  if (!part.cut) return null;
  const shown = shownOf(part);
  return el('p', { class: 'cut-note', 'data-cut': what },
    el('strong', { text: 'Cut: ' }),
    'showing the first ' + fmt(shown) + ' of ' + fmt(part.total) + ' ' + what +
    '; ' + fmt(part.total - shown) + ' left out.' + (D.limits.note ? ' ' + D.limits.note : ''));
}

