  // ---------- 5. Relations ----------
  const why = new Map(D.why.map(([r, c, reasons]) => [r + ',' + c, reasons]));
  function cellClass(v, reasons) {
    const base = REL_CLASS[v] || 'v-other';
    const settled = reasons && reasons.some((x) => x.kind === 'ltr' || x.kind === 'rtr');
    return base + (settled ? ' settled' : '');
  }
  function reasonItem(x, rowCode, colCode) {
    const rule = (n) => el('a', { href: '#rule-' + n, class: 'rule-ref', text: 'rule ' + n });
    const ruleLine = (n) => el('span', { class: 'rule-text', text: ruleText(n) });
    const li = el('li', { 'data-kind': x.kind });
    if (x.rule !== undefined) li.dataset.rule = String(x.rule);
    if (x.kind === 'equal') {
      li.append(el('b', { text: 'Equal: ' }), sym(rowCode) + ' and ' + sym(colCode) + ' stand side by side in ',
        rule(x.rule), ': ', ruleLine(x.rule));
    } else if (x.kind === 'less') {
      li.append(el('b', { text: 'Less: ' }), 'in ', rule(x.rule), ' (', ruleLine(x.rule), ') ' + sym(rowCode) +
        ' stands right before ' + sym(x.nt) + ', and LU(' + sym(x.nt) + ') holds ' + sym(colCode) + '.');
    } else if (x.kind === 'greater') {
      li.append(el('b', { text: 'Greater: ' }), 'in ', rule(x.rule), ' (', ruleLine(x.rule), ') ' + sym(x.nt) +
        ' stands right before ' + sym(colCode) + ', and RU(' + sym(x.nt) + ') holds ' + sym(rowCode) + '.');
    } else if (x.kind === 'ltr') {
      const [a, b2, c] = x.triple;
      li.append(el('b', { text: 'Settled by the LTR triple ' }), el('code', { text: [a, b2, c].map(sym).join(' ') }),
        ': with ' + sym(c) + ' above ' + sym(b2) + ', the handle begins at ' + sym(b2) + ' (read as less).');
    } else if (x.kind === 'rtr') {
      const [c, a, b2] = x.triple;
      li.append(el('b', { text: 'Settled by the RTR triple ' }), el('code', { text: [c, a, b2].map(sym).join(' ') }),
        ': with ' + sym(c) + ' below ' + sym(a) + ' and input ' + sym(b2) + ', ' + sym(a) + ' is reduced (read as greater).');
    } else {
      li.append(JSON.stringify(x));
    }
    return li;
  }
  function showWhy(r, c) {
    const v = D.matrix[r][c], reasons = why.get(r + ',' + c) || [];
    const rowCode = D.symbols[r].code, colCode = D.symbols[c].code;
    const panel = document.getElementById('cell-why');
    panel.dataset.row = String(r); panel.dataset.col = String(c); panel.dataset.value = String(v);
    const head = el('p', { class: 'why-head' }, el('span', { class: 'swatch ' + cellClass(v, reasons), text: GLYPH[v] || '' }), ' ',
      el('b', { text: sym(rowCode) }), ' followed by ', el('b', { text: sym(colCode) }),
      ': ' + v + ' (' + relName(v) + ')' + (isConflict(v) ? ', a conflict' : ''));
    const order = ['equal', 'less', 'greater', 'ltr', 'rtr'];
    const sorted = reasons.slice().sort((a, b) => order.indexOf(a.kind) - order.indexOf(b.kind));
    const ul = el('ul', { class: 'reasons' }, ...sorted.map((x) => reasonItem(x, rowCode, colCode)));
    const none = v === 0 ? el('p', { class: 'hint', text: 'No rule relates these two symbols: the recognizer reports Error1 (or Error2 inside the stack) when it meets them.' }) : null;
    panel.replaceChildren(...[head, none, ul].filter(Boolean));
  }
  function drawRelations() {
    const b = body('relations'), n = D.symbols.length;
    const legend = el('ul', { class: 'legend', id: 'legend' });
    const used = new Set(D.matrix.flat());
    for (const { value, name } of D.relations.values) {
      if (value !== W.none && !used.has(value)) continue;
      legend.append(el('li', { 'data-value': String(value) }, el('span', { class: 'swatch ' + cellClass(value), text: GLYPH[value] }),
        ' ' + name + (isConflict(value) ? ' (conflict)' : '')));
    }
    const settledValue = D.relations.values.find((x) => isConflict(x.value) && used.has(x.value));
    if (settledValue) {
      legend.append(el('li', {}, el('span', { class: 'swatch ' + cellClass(settledValue.value) + ' settled', text: GLYPH[settledValue.value] }),
        ' conflict settled by a triple (corner mark)'));
    }
    legend.append(el('li', { class: 'kinds' }, el('span', { class: 'sym nt', text: 'IDENT' }), ' nonterminal (a rule\'s left side) \u00B7 ',
      el('span', { class: 'sym t', text: 'identifier' }), ' terminal (a lexeme the scanner gives)'));
    const table = el('table', { class: 'matrix', id: 'matrix' });
    const headRow = el('tr', {}, el('th', { class: 'corner', text: 'left \\ right' }));
    for (let c = 0; c < n; c++) {
      headRow.append(el('th', { class: 'col', 'data-col': String(c), scope: 'col' },
        el('span', { text: D.symbols[c].name })));
    }
    table.append(el('thead', {}, headRow));
    const tb = el('tbody');
    for (let r = 0; r < n; r++) {
      const tr = el('tr', {}, el('th', { class: 'rowh', 'data-row': String(r), scope: 'row', text: D.symbols[r].name }));
      for (let c = 0; c < n; c++) {
        const v = D.matrix[r][c];
        tr.append(el('td', { class: cellClass(v, why.get(r + ',' + c)), 'data-row': String(r), 'data-col': String(c),
          'data-value': String(v), title: D.symbols[r].name + ' ' + D.symbols[c].name + ': ' + relName(v), text: GLYPH[v] || '' }));
      }
      tb.append(tr);
    }
    table.append(tb);
    let pinned = null;
    const mark = (td, on) => {
      const r = td.dataset.row, c = td.dataset.col;
      table.querySelectorAll('th[data-row="' + r + '"], th[data-col="' + c + '"]').forEach((h) => h.classList.toggle('axis-hl', on));
    };
    table.addEventListener('mouseover', (ev) => {
      const td = ev.target.closest('td[data-row]');
      if (!td || pinned) return;
      table.querySelectorAll('.axis-hl').forEach((h) => h.classList.remove('axis-hl'));
      mark(td, true);
      showWhy(Number(td.dataset.row), Number(td.dataset.col));
    });
    table.addEventListener('click', (ev) => {
      const td = ev.target.closest('td[data-row]');
      if (!td) return;
      if (pinned) pinned.classList.remove('picked');
      table.querySelectorAll('.axis-hl').forEach((h) => h.classList.remove('axis-hl'));
      pinned = pinned === td ? null : td;
      mark(td, true);
      if (pinned) pinned.classList.add('picked');
      showWhy(Number(td.dataset.row), Number(td.dataset.col));
    });
    const panel = el('div', { id: 'cell-why', class: 'cell-why', 'aria-live': 'polite' },
      el('p', { class: 'hint', text: 'Point at a cell to see why it holds its value; click it to keep the explanation.' }));
    b.append(legend, el('div', { class: 'matrix-wrap' }, el('div', { class: 'matrix-scroll' }, table), panel));
  }

