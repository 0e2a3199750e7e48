  // ---------- keys ----------
  // Up/Down move the selected source line, in the trace the step; Left/Right, Home/End and
  // PageUp/PageDown step the stepper while the focus is in pass 1. Nothing is taken from the
  // page's own scrolling while nothing is selected.
  document.addEventListener('keydown', (ev) => {
    const t = ev.target;
    if (ev.altKey || ev.ctrlKey || ev.metaKey) return;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) return;
    const inPass1 = t && t.closest && t.closest('#pass1');
    const inList = t && t.closest && t.closest('.vlist');
    const up = ev.key === 'ArrowUp', down = ev.key === 'ArrowDown';
    if (inPass1 && T.length) {
      const last = T.length - 1, at = stepper.at();
      const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: last, PageDown: at + 10, PageUp: at - 10 }[ev.key];
      const inTrace = inList && inList.dataset.list === 'trace';
      if (to !== undefined || (inTrace && (up || down))) {
        ev.preventDefault();
        stepper.to(Math.max(0, Math.min(last, to !== undefined ? to : at + (down ? 1 : -1))));
        return;
      }
    }
    if ((up || down) && (state.line || (inList && inList.dataset.list === 'source'))) {
      ev.preventDefault();
      selectLine(state.line ? Math.max(1, Math.min(lineCount, state.line + (down ? 1 : -1))) : 1);
    }
  });

  // ---------- draw everything ----------
  document.getElementById('run-name').textContent = D.source.name;
  document.getElementById('footer').textContent = 'Written by ' + D.tool + ' for ' + D.source.name + '.';
  drawOutcome(); drawSource(); drawLexemes(); drawGrammar(); drawRelations(); drawPass1(); drawPass2(); drawAssembly(); drawExecution();
  drawFinder();
  // Every list is a stop for Tab, named for a screen reader.
  for (const list of lists) {
    list.box.tabIndex = 0;
    list.box.setAttribute('aria-label', list.name);
    list.draw(true);
  }
  // The sticky header's height, for what must stay clear of it.
  const header = document.querySelector('header.top');
  const headHeight = () => document.documentElement.style.setProperty('--head-h', header.offsetHeight + 'px');
  headHeight();
  if (window.ResizeObserver) new ResizeObserver(headHeight).observe(header);
  // A run with errors opens at its first one: its line selected (the Outcome shows it first).
  const firstError = D.outcome.messages.find((m, k) => m.line > 0 && explanations()[k]);
  if (firstError) selectLine(firstError.line);
  // The token each explained message is about, for a host that marks them (the playground's
  // editor): its line, its column (from 1) and its length, by the message's place.
  window.ctransTokens = explanations().map((x, k) => (x && x.mark >= 0 && SM[x.mark] ?
    { message: k, line: SM[x.mark][1], column: SM[x.mark][2], length: SM[x.mark][3] } : null)).filter(Boolean);
  document.body.dataset.ready = '1';
})();
