// Paper: while the page is printed every list gives its first rows and says how many it left
// out, and an exercise page adds its sheet and answer key (page.css lays the rest out for paper).
import { state } from './state.js';
import { printSheet } from './predictsheet.js';

export function listenToPrint() {
  window.addEventListener('beforeprint', () => { state.printing = true; for (const l of state.lists) l.print(true); printSheet(true); });
  window.addEventListener('afterprint', () => { state.printing = false; for (const l of state.lists) l.print(false); printSheet(false); });
}
