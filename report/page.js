// Draws the stage page from the run's data in <script id="ctrans-data">: every section, the
// cross-links between them by source line, the pass-1 stepper and the relation matrix. It only
// shows what the data holds; the one thing it rebuilds is each pass-1 stack, from the actions.
'use strict';
(function () {
  const D = JSON.parse(document.getElementById('ctrans-data').textContent);
  const ROW = 22;          // height of one list row in px (page.css uses the same)
  const FULL = 1500;       // lists up to this many rows are drawn whole, longer ones by window
  const CHECKPOINT = 512;  // a stack is kept after at least this many pass-1 actions
  const MAXCELLS = 2000;   // the stepper draws at most this many cells of a stack

  // ---------- small helpers ----------
  function el(tag, attrs, ...kids) {
    const e = document.createElement(tag);
    for (const k in attrs || {}) {
      if (k === 'class') e.className = attrs[k];
      else if (k === 'text') e.textContent = attrs[k];
      else if (k.startsWith('on')) e.addEventListener(k.slice(2), attrs[k]);
      else e.setAttribute(k, attrs[k]);
    }
    for (const c of kids) if (c != null) e.append(c);
    return e;
  }
  // Appends many children at once (a spread of a long list would overflow the call stack).
  function fill(parent, items) {
    const frag = document.createDocumentFragment();
    for (const c of items) if (c != null) frag.append(c);
    parent.replaceChildren(frag);
    return parent;
  }
  const fmt = (n) => Number(n).toLocaleString('en-US');
  const body = (id) => document.querySelector('#' + id + ' > .body');
  const plural = (n, one, many) => fmt(n) + ' ' + (n === 1 ? one : many);

  const symbolName = new Map(D.symbols.map((s) => [s.code, s.name]));
  function sym(code) {
    if (code === -1 || code === null || code === undefined) return 'end';
    return symbolName.has(code) ? symbolName.get(code) : String(code);
  }
  const isNonterminal = (code) => code >= 400 && code <= 414;
  const ruleByNumber = new Map(D.grammar.rules.map((r) => [r.number, r]));
  function ruleText(number) {
    const r = ruleByNumber.get(number);
    return r ? sym(r.lhs) + ' \u2192 ' + r.rhs.map(sym).join(' ') : 'rule ' + number;
  }
  const RELATION = { 0: 'none', 100: 'equal', 30: 'less', '-10': 'greater',
    130: 'equal and less', 90: 'equal and greater', 120: 'equal, less and greater' };
  const GLYPH = { 100: '=', 30: '<', '-10': '>', 130: '=<', 90: '=>', 120: '=<>' };
  const relName = (v) => (v === null || v === undefined ? '' : (RELATION[v] || String(v)));

  // What one lexeme reference (table, index) names, in words.
  const L = D.lexemes;
  function keyword(index) {
    const i = index >= 300 ? index - 300 : index;   // keywords are referred to by their code
    return L.keywords[i] || String(index);
  }
  function delimiterText(index) {
    const row = L.delimiters[index];
    if (!row) return '?' + index;
    return Object.prototype.hasOwnProperty.call(D.ops, row.name) ? D.ops[row.name] : row.name;
  }
  const ident = (index) => (L.identifiers[index] ? L.identifiers[index].name : '?' + index);
  function refName(table, index) {
    switch (table) {
      case 0: return 'jump target ' + index;
      case 1: return keyword(index);
      case 2: return delimiterText(index);
      case 3: return ident(index);
      case 4: return index < L.numbers.length ? String(L.numbers[index]) : '?' + index;
      case 5: return 'receives ' + ident(index);
      default: return table + ':' + index;
    }
  }
  const TABLE_KIND = { 0: 'jump', 1: 'keyword', 2: 'operation', 3: 'operand', 4: 'number', 5: 'target' };
  function streamText(pos) {
    const e = L.stream[pos];
    return e ? refName(e[0], e[1]) : '?' + pos;
  }

  // ---------- lists drawn by window ----------
  // A scrolling list of `count` rows of fixed height; rows outside the view are not in the DOM
  // when the list is long. `cells(i)` gives the texts (or nodes) of row i, `line(i)` its source line.
  const lists = [];
  function List(opts) {
    this.name = opts.name;
    this.count = opts.count;
    this.cells = opts.cells;
    this.line = opts.line || (() => 0);
    this.linked = Boolean(opts.line);   // rows that come from source lines follow the selection
    this.rowClass = opts.rowClass || (() => '');
    this.onPick = opts.onPick;
    this.box = el('div', { class: 'vlist ' + (opts.cls || ''), 'data-list': opts.name, tabindex: '-1' });
    this.box.style.setProperty('--cols', opts.columns);
    this.head = el('div', { class: 'row head', role: 'row' },
      ...opts.heads.map((h) => el('span', { text: h })));
    this.spacer = el('div', { class: 'spacer' });
    this.rows = el('div', { class: 'rows' });
    this.spacer.style.height = this.count * ROW + 'px';
    this.spacer.append(this.rows);
    this.box.append(this.head, this.spacer);
    if (opts.height) this.box.style.maxHeight = opts.height;
    this.drawn = [-1, -1];
    this.box.addEventListener('scroll', () => this.schedule());
    this.box.addEventListener('click', (ev) => {
      const r = ev.target.closest('.row[data-index]');
      if (r && this.onPick) this.onPick(Number(r.dataset.index), ev);
    });
    lists.push(this);
  }
  List.prototype.schedule = function () {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => { this.pending = false; this.draw(); });
  };
  List.prototype.window = function () {
    if (this.count <= FULL) return [0, this.count];
    const top = Math.max(0, this.box.scrollTop - ROW);
    const h = this.box.clientHeight || 400;
    const first = Math.max(0, Math.floor(top / ROW) - 10);
    return [first, Math.min(this.count, first + Math.ceil(h / ROW) + 30)];
  };
  List.prototype.draw = function (force) {
    const [a, b] = this.window();
    if (!force && a === this.drawn[0] && b === this.drawn[1]) return;
    this.drawn = [a, b];
    if (this.prepare) this.prepare(a, b);
    const frag = document.createDocumentFragment();
    for (let i = a; i < b; i++) {
      const line = this.line(i);
      let cls = 'row ' + this.rowClass(i);
      if (line && line === state.line) cls += ' hl';
      const r = el('div', { class: cls, 'data-index': String(i), role: 'row' });
      if (line) r.dataset.line = String(line);
      for (const c of this.cells(i)) r.append(c instanceof Node ? c : el('span', { text: c }));
      frag.append(r);
    }
    this.rows.style.transform = 'translateY(' + a * ROW + 'px)';
    this.rows.replaceChildren(frag);
  };
  List.prototype.redraw = function () { this.draw(true); };
  // Scrolls the list inside its own box so that row i is in view (near the top when it was not).
  List.prototype.reveal = function (i) {
    const y = i * ROW, box = this.box, headH = this.head.offsetHeight;
    if (y < box.scrollTop || y + ROW > box.scrollTop + box.clientHeight - headH) {
      box.scrollTop = Math.max(0, y - 2 * ROW);
    }
    this.draw(true);
  };
  // The first row of each source line, found in one pass when first asked (and again after the
  // rows change): a selection moves with every key and every move of the window's cursor.
  List.prototype.firstOfLine = function (n) {
    if (!this.firsts) {
      this.firsts = new Int32Array(lineCount + 1).fill(-1);
      for (let i = this.count - 1; i >= 0; i--) {
        const l = this.line(i);
        if (l >= 1 && l <= lineCount) this.firsts[l] = i;
      }
    }
    return n >= 1 && n <= lineCount ? this.firsts[n] : -1;
  };

  // ---------- selection by source line ----------
  const state = { line: 0 };
  const lineCount = D.source.lines.length;
  // In ctrans-gui's stage window (scheme ctrans-stage:) the window sets the line with
  // ctransSelectLine and hears of a selection made here by a console line; a page opened from a
  // file says nothing.
  const hosted = location.protocol === 'ctrans-stage:';
  let fromHost = false;
  window.ctransSelectLine = (n) => {
    fromHost = true;
    try { selectLine(n); } finally { fromHost = false; }
  };
  function selectLine(n, from) {
    if (!(n >= 1 && n <= lineCount)) return;
    state.line = n;
    document.body.dataset.selectedLine = String(n);
    if (hosted && !fromHost) console.info('ctrans-select-line ' + n);
    for (const list of lists) {
      if (!list.linked) continue;
      const first = list === from ? -1 : list.firstOfLine(n);
      if (first >= 0) list.reveal(first); else list.redraw();
    }
    const bar = document.getElementById('selection-bar');
    bar.replaceChildren(el('strong', { text: 'Line ' + n + ': ' }),
      el('code', { text: D.source.lines[n - 1] }), ' ', countsOfLine(n));
  }
  let perLine = null;  // for each kind of entry, how many each source line has (counted once)
  function countsOfLine(n) {
    if (!perLine) {
      const tally = (arr, f, one, many) => {
        const c = new Int32Array(lineCount + 1);
        for (const x of arr) { const l = f(x); if (l >= 1 && l <= lineCount) c[l]++; }
        return { c, one, many };
      };
      perLine = [
        tally(L.stream, (e) => e[2], 'lexeme', 'lexemes'),
        tally(D.trace.actions, (a) => a[0], 'pass-1 step', 'pass-1 steps'),
        tally(D.postfix.entries, (e) => e[2], 'postfix entry', 'postfix entries'),
        tally(D.triads, (t) => t[4], 'triad', 'triads'),
        tally(D.asm.lines, (l) => l[1], 'asm line', 'asm lines')];
    }
    const parts = perLine.map((k) => plural(k.c[n], k.one, k.many));
    return el('span', { class: 'counts', text: '\u2014 ' + parts.join(', ') });
  }
  function pickLine(list) {
    return (i) => { const n = list.line(i); if (n) selectLine(n, list); };
  }

  // ---------- notices of what a cut list leaves out ----------
  const shownOf = (part) => (part.actions || part.entries || part.lines || part.stream).length;
  function cutNote(part, what) {
    if (!part.cut) return null;
    const shown = shownOf(part);
    return el('p', { class: 'cut-note', 'data-cut': what },
      el('strong', { text: 'Cut: ' }),
      'showing the first ' + fmt(shown) + ' of ' + fmt(part.total) + ' ' + what +
      '; ' + fmt(part.total - shown) + ' left out.' + (D.limits.note ? ' ' + D.limits.note : ''));
  }

  // ---------- 1. Outcome ----------
  const messagesOfLine = new Map();
  for (const m of D.outcome.messages) {
    if (m.line > 0) {
      if (!messagesOfLine.has(m.line)) messagesOfLine.set(m.line, []);
      messagesOfLine.get(m.line).push(m.text);
    }
  }
  function drawOutcome() {
    const o = D.outcome, b = body('outcome');
    let verdict, cls;
    if (!o.completed) { verdict = 'The run did not complete: ' + o.failure; cls = 'bad'; }
    else if (o.translated) { verdict = 'Translated: no errors, asm.asm was written.'; cls = 'good'; }
    else { verdict = 'Not translated: the run found errors, so no asm.asm was written.'; cls = 'bad'; }
    b.append(el('p', { id: 'verdict', class: 'verdict ' + cls, 'data-translated': String(o.translated) }, verdict));
    const PASS = { 0: 'run', 1: 'pass 1', 2: 'pass 2' };
    const ol = el('ol', { id: 'messages', class: 'messages' });
    for (const m of o.messages) {
      const li = el('li', { class: m.box ? 'box' : 'log', 'data-line': String(m.line || 0) },
        el('span', { class: 'pass', text: PASS[m.pass] || 'pass ' + m.pass }),
        el('span', { class: 'kind', text: m.box ? 'box' : 'log' }),
        el('span', { class: 'text', text: m.text }));
      if (m.line > 0) {
        li.append(el('a', { href: '#source', class: 'line-link', text: 'line ' + m.line,
          onclick: (ev) => { ev.preventDefault(); selectLine(m.line);
            document.getElementById('source').scrollIntoView({ block: 'start' }); } }));
      }
      ol.append(li);
    }
    if (!o.messages.length) ol.append(el('li', { class: 'none', text: 'No messages.' }));
    b.append(el('h3', { text: 'Messages, in order' }), ol);
    const s = o.sizes;
    const rows = [['Source lines', s.lines, null], ['Lexemes', s.lexemes, null],
      ['Pass-1 actions', s.actions, D.trace], ['Postfix entries', s.postfix, D.postfix],
      ['Triads', s.triads, null], ['Assembly lines', s.asm, D.asm]];
    const t = el('table', { id: 'sizes', class: 'sizes' });
    for (const [name, n, part] of rows) {
      const shown = part && part.cut ? shownOf(part) : null;
      t.append(el('tr', {}, el('th', { text: name }), el('td', { class: 'num', text: fmt(n) }),
        el('td', { class: 'note', text: shown !== null ? 'cut: ' + fmt(shown) + ' shown' : '' })));
    }
    b.append(el('h3', { text: 'Sizes' }), t);
    const cuts = [cutNote(L, 'lexemes'), cutNote(D.trace, 'pass-1 actions'), cutNote(D.postfix, 'postfix entries'),
      cutNote(D.asm, 'assembly lines')].filter(Boolean);
    for (const c of cuts) b.append(c);
  }

  // ---------- 2. Source ----------
  function drawSource() {
    const list = new List({
      name: 'source', count: lineCount, columns: '4.5em 1.6em 1fr', heads: ['Line', '', 'Text'],
      cls: 'code-list', height: '30em',
      line: (i) => i + 1,
      rowClass: (i) => (messagesOfLine.has(i + 1) ? 'msg' : ''),
      cells: (i) => {
        const msgs = messagesOfLine.get(i + 1);
        return [el('span', { class: 'ln', text: String(i + 1) }),
          msgs ? el('span', { class: 'mark', title: msgs.join('\n'), text: '\u25B2' }) : '',
          el('span', { class: 'src', text: D.source.lines[i] || ' ' })];
      },
    });
    list.onPick = pickLine(list);
    body('source').append(list.box);
    // A message's text under its line, so the reader sees it without hovering.
    if (messagesOfLine.size) {
      const ul = el('ul', { class: 'line-messages' });
      for (const [n, texts] of [...messagesOfLine].sort((a, b) => a[0] - b[0])) {
        ul.append(el('li', { 'data-line': String(n) }, el('a', { href: '#source', text: 'Line ' + n,
          onclick: (ev) => { ev.preventDefault(); selectLine(n); } }), ': ' + texts.join(' \u00B7 ')));
      }
      body('source').append(ul);
    }
  }

  // ---------- 3. Lexemes ----------
  function drawLexemes() {
    const b = body('lexemes');
    const grid = el('div', { class: 'tables4' });
    const card = (title, list) => el('div', { class: 'card' }, el('h3', { text: title }), list.box);
    grid.append(
      card('Table 1: keywords', new List({ name: 'tab1', count: L.keywords.length, columns: '3em 4em 1fr',
        heads: ['Row', 'Code', 'Word'], height: '16em',
        cells: (i) => [String(i), String(300 + i), L.keywords[i]] })),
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
    const TABLE = { 1: '1 keyword', 2: '2 delimiter', 3: '3 identifier', 4: '4 number' };
    const stream = new List({
      name: 'stream', count: L.stream.length, columns: '5em 8em 5em 1fr 4em',
      heads: ['No.', 'Table', 'Index', 'Text', 'Line'], height: '24em',
      line: (i) => L.stream[i][2],
      cells: (i) => {
        const e = L.stream[i];
        return [String(i), TABLE[e[0]] || String(e[0]), String(e[1]),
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

  // ---------- 4. Grammar ----------
  function symChip(code) {
    return el('span', { class: isNonterminal(code) ? 'sym nt' : 'sym t', 'data-code': String(code), text: sym(code) });
  }
  function production(r) {
    return el('span', { class: 'prod' }, symChip(r.lhs), el('span', { class: 'arrow', text: ' \u2192 ' }),
      ...r.rhs.flatMap((c, k) => (k ? [' ', symChip(c)] : [symChip(c)])));
  }
  function drawGrammar() {
    const b = body('grammar');
    const rules = el('table', { class: 'rules', id: 'rules' },
      el('tr', {}, el('th', { text: 'Rule' }), el('th', { text: 'Production' })));
    for (const r of D.grammar.rules) {
      rules.append(el('tr', { id: 'rule-' + r.number, 'data-rule': String(r.number) },
        el('td', { class: 'num', text: String(r.number) }), el('td', {}, production(r))));
    }
    const sets = el('table', { class: 'sets', id: 'sets' },
      el('tr', {}, el('th', { text: 'Nonterminal' }), el('th', { text: 'LU: can stand first' }),
        el('th', { text: 'RU: can stand last' })));
    const chips = (codes) => el('span', { class: 'chips' }, ...codes.flatMap((c) => [symChip(c), ' ']));
    for (const s of D.grammar.sets) {
      sets.append(el('tr', { 'data-nt': String(s.nt) }, el('td', {}, symChip(s.nt)),
        el('td', {}, chips(s.lu)), el('td', {}, chips(s.ru))));
    }
    const triples = (title, list, note) => el('div', { class: 'triples' }, el('h3', { text: title }),
      el('p', { class: 'hint', text: note }),
      el('ol', {}, ...list.map((t) => el('li', {}, ...t.flatMap((c, k) => (k ? [' ', symChip(c)] : [symChip(c)]))))));
    b.append(el('div', { class: 'two' },
      el('div', {}, el('h3', { text: 'Rules' }), rules),
      el('div', {}, el('h3', { text: 'Leftmost and rightmost symbols' }), sets,
        el('div', { class: 'two' },
          triples('LTR triples (' + D.grammar.ltr.length + ')', D.grammar.ltr,
            'a b c: where a and b hold equal-and-less and c stands above b, the handle begins at b.'),
          triples('RTR triples (' + D.grammar.rtr.length + ')', D.grammar.rtr,
            'c a b: where a on top of c meets the input b with equal-and-greater, a is reduced.')))));
  }

  // ---------- 5. Relations ----------
  const why = new Map(D.why.map(([r, c, reasons]) => [r + ',' + c, reasons]));
  function cellClass(v, reasons) {
    const base = { 0: 'v-none', 100: 'v-equal', 30: 'v-less', '-10': 'v-greater', 130: 'v-el', 90: 'v-eg', 120: 'v-all' }[v] || 'v-other';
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
      ': ' + v + ' (' + relName(v) + ')' + (v === 130 || v === 90 || v === 120 ? ', a conflict' : ''));
    const order = ['equal', 'less', 'greater', 'ltr', 'rtr'];
    const sorted = reasons.slice().sort((a, b) => order.indexOf(a.kind) - order.indexOf(b.kind));
    const ul = el('ul', { class: 'reasons' }, ...sorted.map((x) => reasonItem(x, rowCode, colCode)));
    const none = v === 0 ? el('p', { class: 'hint', text: 'No rule relates these two symbols: the recognizer reports Error1 (or Error2 inside the stack) when it meets them.' }) : null;
    panel.replaceChildren(...[head, none, ul].filter(Boolean));
  }
  function drawRelations() {
    const b = body('relations'), n = D.symbols.length;
    const legend = el('ul', { class: 'legend', id: 'legend' });
    for (const [v, text] of [[0, 'none'], [30, 'less  <'], [100, 'equal  ='], [-10, 'greater  >'],
      [130, 'equal and less  =<  (conflict)'], [90, 'equal and greater  =>  (conflict)']]) {
      legend.append(el('li', {}, el('span', { class: 'swatch ' + cellClass(v), text: GLYPH[v] || '' }), ' ' + text));
    }
    legend.append(el('li', {}, el('span', { class: 'swatch v-el settled', text: '=<' }), ' conflict settled by a triple (corner mark)'));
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

  // ---------- 6. Pass 1 ----------
  const T = D.trace.actions;
  // checkpoints[k] = [n, stack after n actions]. A stack is kept after at least CHECKPOINT
  // actions and at least as many as it has cells, so that deep stacks cost no more memory than
  // the trace itself.
  const checkpoints = [[0, []]];
  function apply(stack, a) { stack.length = Math.min(stack.length, a[5]); for (const c of a[6]) stack.push(c); }
  (function () {
    const s = [];
    let since = 0;
    for (let i = 0; i < T.length; i++) {
      apply(s, T[i]);
      if (++since >= Math.max(CHECKPOINT, s.length)) { checkpoints.push([i + 1, s.slice()]); since = 0; }
    }
  })();
  // The stack after `n` actions (n = 0: before step 1).
  function stackAfter(n) {
    let lo = 0, hi = checkpoints.length - 1;
    while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (checkpoints[mid][0] <= n) lo = mid; else hi = mid - 1; }
    const [from, kept] = checkpoints[lo];
    const s = kept.slice();
    for (let i = from; i < n; i++) apply(s, T[i]);
    return s;
  }
  const errorText = (() => {
    const m = D.outcome.messages.find((x) => x.pass === 1 && /^Error/.test(x.text));
    return m ? m.text : '';
  })();
  const ACTION_NOTE = {
    push: 'pushed without a test (one of the first two lexemes)',
    shift: 'shifted the input symbol onto the stack',
    restore: 'put back the BLOCK that the reduction before took along',
    end: 'end of the source: the pass is over',
    Error1: 'no relation between the stack top and the input symbol',
    Error2: 'no relation between two stacked symbols met while looking for a handle',
    Error3: 'the search for a handle ran past the bottom of the stack',
    Error4: 'no rule fits the handle',
  };
  function actionText(a) {
    if (a[3] === 'reduce') return 'reduce by rule ' + a[4];
    return a[3];
  }
  const isError = (a) => /^Error/.test(a[3]);
  const errorStep = T.findIndex(isError);

  function drawPass1() {
    const b = body('pass1');
    const note = cutNote(D.trace, 'pass-1 actions');
    if (note) b.append(note);
    if (!T.length) { b.append(el('p', { class: 'hint', text: 'Pass 1 took no action.' })); return; }
    const ctl = el('div', { class: 'controls' },
      el('button', { id: 'step-first', type: 'button', title: 'First step (Home)', text: '\u00AB First' }),
      el('button', { id: 'step-back', type: 'button', title: 'Step back (\u2190)', text: '\u25C0 Back' }),
      el('button', { id: 'step-forward', type: 'button', title: 'Step forward (\u2192)', text: 'Forward \u25B6' }),
      el('button', { id: 'step-last', type: 'button', title: 'Last step (End)', text: 'Last \u00BB' }),
      el('label', { class: 'jump' }, 'Step ', el('input', { id: 'step-input', type: 'number', min: '1', max: String(T.length), value: '1' }),
        ' of ' + fmt(T.length) + ' '),
      el('button', { id: 'step-go', type: 'button', text: 'Go' }),
      el('button', { id: 'step-play', type: 'button', text: 'Play', 'aria-pressed': 'false' }),
      errorStep >= 0 ? el('button', { id: 'step-error', type: 'button', class: 'err-btn', text: 'Go to the error (step ' + fmt(errorStep + 1) + ')' }) : null);
    const view = el('div', { id: 'stepper', class: 'stepper', 'data-step': '1' },
      el('div', { class: 'step-facts' },
        fact('Step', 'step-now'), fact('Line', 'step-line'), fact('Input', 'step-in'),
        fact('Relation', 'step-rel'), fact('Action', 'step-action')),
      el('div', { class: 'stack-label', text: 'Stack after this step (bottom at the left, top at the right):' }),
      el('div', { id: 'stepper-stack', class: 'stack' }),
      el('div', { id: 'step-detail', class: 'step-detail' }));
    b.append(ctl, view);

    let prevDrawnFrom = -1, prevStack = null;
    const table = new List({
      name: 'trace', count: T.length, columns: '5.5em 3.5em minmax(12em, 1fr) 7em 11.5em 10em',
      heads: ['Step', 'Line', 'Stack after the step (top at the right)', 'Input', 'Relation', 'Action'], height: '26em',
      line: (i) => T[i][0],
      rowClass: (i) => (isError(T[i]) ? 'err' : '') + (i === cur ? ' cur' : ''),
      cells: (i) => {
        if (i !== prevDrawnFrom + 1 || !prevStack) prevStack = stackAfter(i);
        apply(prevStack, T[i]); prevDrawnFrom = i;
        const a = T[i];
        const top = prevStack.slice(-14).map(sym).join(' ');
        const text = prevStack.length > 14 ? '\u2026 ' + top : top;
        const title = prevStack.length > 200 ? fmt(prevStack.length) + ' cells; the top: ' + top : prevStack.map(sym).join(' ');
        return [String(i + 1), a[0] ? String(a[0]) : '', el('span', { class: 'stacktext', text: text, title: title }),
          a[1] === null ? '' : sym(a[1]), a[2] === null ? '' : relName(a[2]) + (GLYPH[a[2]] ? ' ' + GLYPH[a[2]] : ''),
          actionText(a)];
      },
    });
    table.prepare = () => { prevStack = null; prevDrawnFrom = -1; };
    table.onPick = (i) => { show(i); const n = T[i][0]; if (n) selectLine(n, table); };
    b.append(el('h3', { text: 'The whole trace' }), table.box);

    let cur = 0, timer = null;
    function fact(name, id) {
      return el('div', { class: 'fact' }, el('span', { class: 'fact-name', text: name }), el('span', { id: id, class: 'fact-value' }));
    }
    function show(i, reveal) {
      cur = Math.max(0, Math.min(T.length - 1, i));
      const a = T[cur], before = stackAfter(cur), after = before.slice();
      apply(after, a);
      view.dataset.step = String(cur + 1);
      view.classList.toggle('is-error', isError(a));
      document.getElementById('step-input').value = String(cur + 1);
      document.getElementById('step-now').textContent = fmt(cur + 1) + ' of ' + fmt(T.length);
      document.getElementById('step-line').textContent = a[0] ? String(a[0]) : '\u2014';
      document.getElementById('step-in').replaceChildren(a[1] === null ? '\u2014' : symChip(a[1]));
      document.getElementById('step-rel').textContent = a[2] === null ? '\u2014' : a[2] + ' ' + relName(a[2]) + (GLYPH[a[2]] ? ' (' + GLYPH[a[2]] + ')' : '');
      document.getElementById('step-action').textContent = actionText(a);
      const stackBox = document.getElementById('stepper-stack');
      // A very deep stack is drawn from its top down to MAXCELLS cells, with a note of the rest.
      const from = Math.max(0, after.length - MAXCELLS);
      const cells = after.slice(from).map((c, j) => el('span', {
        class: 'cell' + (isNonterminal(c) ? ' nt' : ' t') + (from + j >= a[5] ? ' new' : ''), 'data-code': String(c), text: sym(c) }));
      if (from > 0) cells.unshift(el('span', { class: 'below', text: fmt(from) + ' cells below \u2026' }));
      fill(stackBox, cells);
      if (!after.length) stackBox.append(el('span', { class: 'empty', text: '(empty)' }));
      const detail = document.getElementById('step-detail');
      detail.replaceChildren();
      if (a[3] === 'reduce') {
        const handle = before.slice(a[5]);
        detail.append(el('span', { class: 'handle-label', text: 'Reduced handle: ' }),
          el('span', { id: 'step-handle', class: 'stack handle' }, ...handle.map((c) => el('span', { class: 'cell' + (isNonterminal(c) ? ' nt' : ' t'), text: sym(c) }))),
          el('span', { text: ' by ' }), el('a', { href: '#rule-' + a[4], id: 'step-rule', 'data-rule': String(a[4]), text: 'rule ' + a[4] }),
          ': ', ruleByNumber.has(a[4]) ? production(ruleByNumber.get(a[4])) : '');
      } else if (isError(a)) {
        detail.append(el('strong', { class: 'err-text', id: 'step-error-text', text: (errorText || a[3]) + ': ' }),
          ACTION_NOTE[a[3]] || '', a[0] ? ' (line ' + a[0] + ')' : '');
      } else {
        detail.append(ACTION_NOTE[a[3]] || '');
      }
      if (reveal !== false) table.reveal(cur); else table.redraw();
    }
    const stop = () => { if (timer) { clearInterval(timer); timer = null; } const p = document.getElementById('step-play'); p.textContent = 'Play'; p.setAttribute('aria-pressed', 'false'); };
    const go = (i) => { show(i); const n = T[cur][0]; if (n && n !== state.line) selectLine(n, table); };
    document.getElementById('step-first').onclick = () => { stop(); go(0); };
    document.getElementById('step-back').onclick = () => { stop(); go(cur - 1); };
    document.getElementById('step-forward').onclick = () => { stop(); go(cur + 1); };
    document.getElementById('step-last').onclick = () => { stop(); go(T.length - 1); };
    const jump = () => { stop(); const n = parseInt(document.getElementById('step-input').value, 10); if (n >= 1) go(n - 1); };
    document.getElementById('step-go').onclick = jump;
    document.getElementById('step-input').addEventListener('keydown', (ev) => { if (ev.key === 'Enter') jump(); });
    if (errorStep >= 0) document.getElementById('step-error').onclick = () => { stop(); go(errorStep); };
    document.getElementById('step-play').onclick = (ev) => {
      if (timer) { stop(); return; }
      if (cur >= T.length - 1) go(0);
      ev.target.textContent = 'Pause'; ev.target.setAttribute('aria-pressed', 'true');
      timer = setInterval(() => { if (cur >= T.length - 1) stop(); else go(cur + 1); }, 400);
    };
    stepper.step = (d) => { stop(); go(cur + d); };
    show(0, false);
  }
  const stepper = { step: () => {} };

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

  // ---------- 8. Assembly ----------
  function interleaved() {
    const out = [];
    let last = 0;
    D.asm.lines.forEach(([text, line], k) => {
      if (line !== 0 && line !== last) {
        out.push({ comment: true, text: '; ' + line + ': ' + (D.source.lines[line - 1] || ''), line: line });
        last = line;
      }
      out.push({ comment: false, text: text, line: line, number: k + 1 });
    });
    return out;
  }
  function drawAssembly() {
    const b = body('assembly');
    const note = cutNote(D.asm, 'assembly lines');
    if (note) b.append(note);
    if (!D.asm.lines.length) {
      b.append(el('p', { id: 'no-asm', class: 'hint', text: D.outcome.translated ? 'asm.asm is empty.' : 'No assembly: the run found errors, so asm.asm was not written.' }));
      return;
    }
    const plain = D.asm.lines.map(([text, line], k) => ({ comment: false, text: text, line: line, number: k + 1 }));
    let mixed = null, rows = plain;
    const list = new List({
      name: 'asm', count: rows.length, columns: '4.5em 1fr 4em', heads: ['Line', 'asm.asm', 'Source'],
      cls: 'code-list', height: '30em',
      line: (i) => rows[i].line,
      rowClass: (i) => (rows[i].comment ? 'comment' : ''),
      cells: (i) => [rows[i].comment ? '' : String(rows[i].number), el('code', { text: rows[i].text || ' ' }), rows[i].line && !rows[i].comment ? String(rows[i].line) : ''],
    });
    list.onPick = pickLine(list);
    const setMode = (mode) => {
      if (mode === 'interleaved' && !mixed) mixed = interleaved();
      rows = mode === 'interleaved' ? mixed : plain;
      list.count = rows.length;
      list.firsts = null;
      list.spacer.style.height = rows.length * ROW + 'px';
      list.box.dataset.mode = mode;
      document.getElementById('asm-plain').setAttribute('aria-pressed', String(mode === 'plain'));
      document.getElementById('asm-interleaved').setAttribute('aria-pressed', String(mode === 'interleaved'));
      const first = state.line ? list.firstOfLine(state.line) : -1;
      if (first >= 0) list.reveal(first); else list.redraw();
    };
    b.append(el('div', { class: 'controls toggle', role: 'group', 'aria-label': 'Assembly view' },
      el('button', { id: 'asm-plain', type: 'button', 'aria-pressed': 'true', text: 'asm.asm', onclick: () => setMode('plain') }),
      el('button', { id: 'asm-interleaved', type: 'button', 'aria-pressed': 'false', text: 'Interleaved with the source', onclick: () => setMode('interleaved') })),
    list.box);
    list.box.dataset.mode = 'plain';
  }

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
