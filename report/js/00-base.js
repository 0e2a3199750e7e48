// Draws the stage page from the run's data in <script id="ctrans-data">: every section, the
// cross-links between them by source line, the pass-1 stepper and the relation matrix, and the
// words that explain them. It only shows what the data holds; what it rebuilds is pass 1's stacks
// (and their lexemes and trees) from the actions.
// The script is the files of report/js/ joined in name order: this one opens the function they
// all share, 99-main.js draws the page and closes it.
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

  const C = D.codes;
  const symbolName = new Map(D.symbols.map((s) => [s.code, s.name]));
  function sym(code) {
    if (code === C.end || code === null || code === undefined) return 'end';
    return symbolName.has(code) ? symbolName.get(code) : String(code);
  }
  const isNonterminal = (code) => code >= C.nonterminals[0] && code <= C.nonterminals[1];
  const isKeyword = (code) => code >= C.keywords[0] && code <= C.keywords[1];
  const ruleByNumber = new Map(D.grammar.rules.map((r) => [r.number, r]));
  function ruleText(number) {
    const r = ruleByNumber.get(number);
    return r ? sym(r.lhs) + ' \u2192 ' + r.rhs.map(sym).join(' ') : 'rule ' + number;
  }
  // A cell's value is the sum of its relations' weights; each relation has its own glyph,
  // none of them a token of the language.
  const W = D.relations.weights;
  const RELATION = {}, GLYPH = {}, REL_CLASS = {};
  const PARTS = [['equal', '\u2250', 'e'], ['less', '\u22D6', 'l'], ['greater', '\u22D7', 'g']];
  for (const { value, name } of D.relations.values) {
    RELATION[value] = name;
    const parts = PARTS.filter(([n]) => name.includes(n));
    GLYPH[value] = parts.map((x) => x[1]).join('');
    REL_CLASS[value] = value === W.none ? 'v-none' : parts.length === 1 ? 'v-' + parts[0][0]
      : parts.length === 3 ? 'v-all' : 'v-' + parts.map((x) => x[2]).join('');
  }
  const isConflict = (v) => GLYPH[v] !== undefined && GLYPH[v].length > 1;
  const relName = (v) => (v === null || v === undefined ? '' : (RELATION[v] || String(v)));

  // What one lexeme reference (table, index) names, in words.
  const L = D.lexemes;
  function keyword(index) {
    const i = index >= C.keywords[0] ? index - C.keywords[0] : index;   // referred to by their code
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
  const TABLE_KIND = D.tables.postfix;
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
    this.follows = Boolean(opts.follows);  // rows marked by what the selected line uses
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
  // Scrolls the list inside its own box so that rows i..last are in view: the whole block when it
  // fits (a little above it too), else its start near the top.
  List.prototype.reveal = function (i, last) {
    const box = this.box, view = box.clientHeight - this.head.offsetHeight;
    const top = i * ROW, bottom = ((last !== undefined && last >= i ? last : i) + 1) * ROW;
    if (top < box.scrollTop || bottom > box.scrollTop + view) {
      box.scrollTop = bottom - top <= view - 2 * ROW ? Math.max(0, top - Math.min(2 * ROW, view - (bottom - top))) : Math.max(0, top - ROW);
    }
    this.draw(true);
  };
  // The first and last row of each source line, found in one pass when first asked (and again
  // after the rows change): a selection moves with every key and every move of the cursor.
  List.prototype.spanOfLine = function (n) {
    if (!this.firsts) {
      this.firsts = new Int32Array(lineCount + 1).fill(-1);
      this.lasts = new Int32Array(lineCount + 1).fill(-1);
      for (let i = this.count - 1; i >= 0; i--) {
        const l = this.line(i);
        if (l >= 1 && l <= lineCount) { this.firsts[l] = i; if (this.lasts[l] < 0) this.lasts[l] = i; }
      }
    }
    return n >= 1 && n <= lineCount ? [this.firsts[n], this.lasts[n]] : [-1, -1];
  };
  List.prototype.firstOfLine = function (n) { return this.spanOfLine(n)[0]; };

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
      if (!list.linked) { if (list.follows) list.redraw(); continue; }
      const [first, last] = list === from ? [-1, -1] : list.spanOfLine(n);
      if (first >= 0) list.reveal(first, last); else list.redraw();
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
        tally(SM, (m) => m[1], 'lexeme', 'lexemes'),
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
  const shownOf = (part) => (part.actions || part.entries || part.lines || part.marks || part.stream).length;
  function cutNote(part, what) {
    if (!part.cut) return null;
    const shown = shownOf(part);
    return el('p', { class: 'cut-note', 'data-cut': what },
      el('strong', { text: 'Cut: ' }),
      'showing the first ' + fmt(shown) + ' of ' + fmt(part.total) + ' ' + what +
      '; ' + fmt(part.total - shown) + ' left out.' + (D.limits.note ? ' ' + D.limits.note : ''));
  }

