  // ---------- 7. Pass 2 ----------
  function drawPass2() {
    const b = body('pass2'), P = D.postfix.entries;
    const note = cutNote(D.postfix, 'postfix entries');
    if (note) b.append(note);
    const postfix = new List({
      name: 'postfix', count: P.length, columns: '4.5em 6.5em 3.5em 6em minmax(8em, 1fr) 4em',
      heads: ['Entry', 'Kind', 'Table', 'Index', 'Names', 'Line'], height: '26em',
      line: (i) => P[i][2],
      rowClass: (i) => 'k-' + (TABLE_KIND[P[i][0]] || 'x'),
      cells: (i) => {
        const e = P[i];
        const name = e[0] === 0 ? el('a', { href: '#pass2', class: 'jump-link', 'data-target': String(e[1]), text: refName(0, e[1]) })
          : el('code', { text: refName(e[0], e[1]) });
        const idx = e[0] === 2 && L.delimiters[e[1]] ? e[1] + ' ' + L.delimiters[e[1]].name : String(e[1]);
        return [String(i + 1), TABLE_KIND[e[0]] || '', String(e[0]), idx, name, e[2] ? String(e[2]) : ''];
      },
    });
    postfix.onPick = (i, ev) => {
      const a = ev.target.closest('.jump-link');
      if (a) { ev.preventDefault(); const t = Number(a.dataset.target) - 1; if (t >= 0 && t < P.length) postfix.reveal(t); return; }
      pickLine(postfix)(i);
    };
    const left = el('div', {}, el('h3', { text: 'Postfix stream (' + plural(D.postfix.total, 'entry', 'entries') + ')' }),
      el('p', { class: 'hint', text: 'Entries are numbered from 1, as in all.txt; a jump target holds the number of the entry the jump goes to (click it).' }), postfix.box);
    const tri = D.triads;
    const triads = new List({
      name: 'triads', count: tri.length, columns: '3em minmax(10em, 1fr) 11em 4em',
      heads: ['No.', 'Triad', 'Lexeme numbers', 'Line'], height: '14em',
      line: (i) => tri[i][4],
      cells: (i) => {
        const t = tri[i];
        return [String(i), el('code', { text: streamText(t[0]) + ' = ' + streamText(t[1]) + ' ' + streamText(t[2]) + ' ' + streamText(t[3]) }),
          t.slice(0, 4).join(', '), t[4] ? String(t[4]) : ''];
      },
    });
    triads.onPick = pickLine(triads);
    const temps = fill(el('p', { class: 'chips', id: 'temps' }),
      D.temps.length ? D.temps.flatMap((t) => [el('span', { class: 'sym temp', text: t }), ' ']) : ['None: no arithmetic operation.']);
    const right = el('div', {}, el('h3', { text: 'Triads (' + tri.length + ')' }),
      el('p', { class: 'hint', text: 'result = left op right; each names lexemes of the stream by number.' }), triads.box,
      el('h3', { text: 'Temporaries (' + D.temps.length + ')' }), temps);
    b.append(el('div', { class: 'two wide-left' }, left, right));
  }

