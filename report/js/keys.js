// The page's keys.
import { lineCount } from './data.js';
import { T } from './trace.js';
import { selectLine } from './select.js';
import { state } from './state.js';

// Up/Down move the selected source line, in the trace the step; Left/Right, Home/End and
// PageUp/PageDown step the stepper while the focus is in pass 1. Nothing is taken from the
// page's own scrolling while nothing is selected.
export function listenToKeys() {
  document.addEventListener('keydown', (ev) => {
    const t = ev.target;
    if (ev.altKey || ev.ctrlKey || ev.metaKey) return;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) return;
    const inPass1 = t && t.closest && t.closest('#pass1');
    const inList = t && t.closest && t.closest('.vlist');
    const up = ev.key === 'ArrowUp', down = ev.key === 'ArrowDown';
    if (inPass1 && T.length) {
      const last = T.length - 1, at = state.stepper.at();
      const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: last, PageDown: at + 10, PageUp: at - 10 }[ev.key];
      const inTrace = inList && inList.dataset.list === 'trace';
      if (to !== undefined || (inTrace && (up || down))) {
        ev.preventDefault();
        state.stepper.to(Math.max(0, Math.min(last, to !== undefined ? to : at + (down ? 1 : -1))));
        return;
      }
    }
    if ((up || down) && (state.line || (inList && inList.dataset.list === 'source'))) {
      ev.preventDefault();
      selectLine(state.line ? Math.max(1, Math.min(lineCount, state.line + (down ? 1 : -1))) : 1);
    }
  });
}

