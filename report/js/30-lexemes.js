  // ---------- 3. Lexemes ----------
  function drawLexemes() {
    const b = body('lexemes');
    const grid = el('div', { class: 'tables4' });
    const card = (title, list) => el('div', { class: 'card' }, el('h3', { text: title }), list.box);
    grid.append(
      card('Table 1: keywords', new List({ name: 'tab1', count: L.keywords.length, columns: '3em 4em 1fr',
        heads: ['Row', 'Code', 'Word'], height: '16em',
        cells: (i) => [String(i), String(C.keywords[0] + i), L.keywords[i]] })),
      card('Table 2: delimiters and operations', new List({ name: 'tab2', count: L.delimiters.length,
        columns: '3em 5em 1fr', heads: ['Row', 'Name', 'Stands for'], height: '16em',
        cells: (i) => [String(i), L.delimiters[i].name, delimiterText(i)] })),
      card('Table 3: identifiers and temporaries', new List({ name: 'tab3', count: L.identifiers.length,
        columns: '3em 1fr 4em 5em', heads: ['Row', 'Name', 'Value', 'Function'], height: '16em',
        cells: (i) => [String(i), L.identifiers[i].name, String(L.identifiers[i].value),
          L.identifiers[i].isfunc === 1 ? 'yes' : ''] })),
      card('Table 4: numbers', new List({ name: 'tab4', count: L.numbers.length, columns: '3em 1fr',
        heads: ['Row', 'Value'], height: '16em', cells: (i) => [String(i), String(L.numbers[i])] })));
    b.append(grid);
    const stream = new List({
      name: 'stream', count: L.stream.length, columns: '5em 8em 5em 1fr 4em',
      heads: ['No.', 'Table', 'Index', 'Text', 'Line'], height: '24em',
      line: (i) => L.stream[i][2],
      cells: (i) => {
        const e = L.stream[i];
        return [String(i), D.tables.stream[e[0]] ? e[0] + ' ' + D.tables.stream[e[0]] : String(e[0]), String(e[1]),
          el('code', { text: e[0] === 2 ? L.streamtext[e[1]] || '?' + e[1] : refName(e[0], e[1]) }),
          String(e[2])];
      },
    });
    stream.onPick = pickLine(stream);
    const streamNote = cutNote(L, 'lexemes');
    if (streamNote) b.append(streamNote);
    b.append(el('h3', { text: 'The lexeme stream (' + plural(L.total || L.stream.length, 'lexeme', 'lexemes') + ')' }),
      el('p', { class: 'hint', text: 'Numbered from 0: triads name lexemes by these numbers. Temporaries stand behind the lexeme that was current when their operation was done.' }),
      stream.box);
  }

