  // ---------- keys ----------
  document.addEventListener('keydown', (ev) => {
    const t = ev.target;
    if (ev.altKey || ev.ctrlKey || ev.metaKey) return;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) return;
    if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
      ev.preventDefault();
      const d = ev.key === 'ArrowDown' ? 1 : -1;
      selectLine(state.line ? Math.max(1, Math.min(lineCount, state.line + d)) : 1);
    } else if (ev.key === 'ArrowRight' || ev.key === 'ArrowLeft') {
      ev.preventDefault();
      stepper.step(ev.key === 'ArrowRight' ? 1 : -1);
    }
  });

  // ---------- draw everything ----------
  document.getElementById('run-name').textContent = D.source.name;
  document.getElementById('footer').textContent = 'Written by ' + D.tool + ' for ' + D.source.name + '.';
  drawOutcome(); drawSource(); drawLexemes(); drawGrammar(); drawRelations(); drawPass1(); drawPass2(); drawAssembly();
  for (const list of lists) list.draw(true);
  document.body.dataset.ready = '1';
})();
