// The playground's page: the editor with its line numbers and error marks, the worker that
// translates, the stage page of the last run (the core's own page, in a frame), the downloads,
// and the text kept with its name in the browser's storage between visits (or a word that they
// could not be kept).
'use strict';
(function () {
  const PAUSE = 300;  // ms of no typing before a run starts
  const EXAMPLE = 'worked_example.cpp', UNTITLED = 'untitled.cpp';
  // The text and its name, kept as one item; an earlier page kept them as two (read once).
  const KEPT = 'ctrans.playground.kept', KEPTSCAN = 'ctrans.playground.scan';
  const OLDTEXT = 'ctrans.playground.source', OLDNAME = 'ctrans.playground.name';
  const DOWNLOADS = ['tab.txt', 'mp.txt', 'tr.txt', 'asm.asm', 'all.txt', 'tablex.txt', 'prog.s'];
  const $ = (id) => document.getElementById(id);
  const editor = $('source'), gutter = $('gutter'), marks = $('marks'), stages = $('stages');
  const status = $('status');
  const example = $('example-source').textContent.replace(/^\n/, '');
  const utf8 = new TextDecoder('utf-8');
  // The catalogs' words, the fragment's parameters and links (web/share.js).
  const share = window.ctransShare, say = share.sayText;
  share.fill();

  // What the tests read: when the last edit was made and when its page was shown.
  const times = (window.ctransPlayground = { edited: 0, shown: 0, runs: 0, lastRunMs: 0, products: {} });

  // ---------- storage (a browser may refuse it: then nothing is kept) ----------
  function load(key) {
    try { return localStorage.getItem(key); } catch (e) { return null; }
  }
  function keep(key, value) {
    try { localStorage.setItem(key, value); } catch (e) { /* not kept */ }
  }
  function forget(key) {
    try { localStorage.removeItem(key); } catch (e) { /* nothing kept */ }
  }
  // The text and name kept from an earlier visit, or null.
  function keptSource() {
    const kept = load(KEPT);
    if (kept !== null) {
      try {
        const { text, name } = JSON.parse(kept);
        if (typeof text === 'string' && typeof name === 'string') return { text, name };
      } catch (e) { /* not ours */ }
      return null;
    }
    const text = load(OLDTEXT);
    return text === null ? null : { text, name: load(OLDNAME) || 'source.cpp' };
  }
  // The text and its name are kept together in one item, or neither is: when the browser refuses
  // (its storage holds a few MB, or none at all), the item of an earlier text goes too, so that a
  // visit never finds a name beside a text not its own, and the bar says so.
  function keepSource(text, name) {
    let kept = true;
    try {
      localStorage.setItem(KEPT, JSON.stringify({ name, text }));
    } catch (e) {
      kept = false;
      forget(KEPT);
    }
    forget(OLDTEXT);
    forget(OLDNAME);
    $('kept').hidden = kept;
  }

  // ---------- the editor: line numbers and marks follow the text and its scrolling ----------
  let shownLines = 0, errorLines = new Map();
  // The tokens the messages are about (from the stage page), each drawn as a box in the text.
  let tokens = [];
  const lineHeight = () => parseFloat(getComputedStyle(editor).lineHeight) || 18;

  function drawGutter() {
    const n = editor.value.split('\n').length;
    if (n === shownLines && !drawGutter.dirty) return;
    shownLines = n;
    drawGutter.dirty = false;
    const frag = document.createDocumentFragment();
    for (let i = 1; i <= n; ++i) {
      const msg = errorLines.get(i);
      if (msg) {
        const s = document.createElement('span');
        s.className = 'error';
        s.title = msg;
        s.textContent = String(i);
        frag.append(s, '\n');
      } else {
        frag.append(i + '\n');
      }
    }
    gutter.replaceChildren(frag);
    follow();
  }

  // The width of one character of the editor's (monospaced) font.
  function charWidth() {
    const probe = document.createElement('span');
    probe.style.font = getComputedStyle(editor).font;
    probe.style.position = 'absolute';
    probe.style.visibility = 'hidden';
    probe.style.whiteSpace = 'pre';
    probe.textContent = 'x'.repeat(64);
    document.body.append(probe);
    const w = probe.getBoundingClientRect().width / 64;
    probe.remove();
    return w;
  }
  // The column where character `column` (from 1) of `text` is drawn, tabs expanded.
  function visualColumn(text, column) {
    const tab = Number(getComputedStyle(editor).tabSize) || 4;
    let v = 0;
    for (let i = 0; i < column - 1 && i < text.length; ++i) v = text[i] === '\t' ? (Math.floor(v / tab) + 1) * tab : v + 1;
    return v;
  }
  function drawMarks() {
    const h = lineHeight(), style = getComputedStyle(editor);
    const pad = parseFloat(style.paddingTop) || 0, left = parseFloat(style.paddingLeft) || 0;
    const inner = document.createElement('div');
    inner.style.position = 'absolute';
    inner.style.inset = '0';
    for (const [line, msg] of errorLines) {
      const bar = document.createElement('div');
      bar.style.top = pad + (line - 1) * h + 'px';
      bar.title = msg;
      bar.className = 'bar';
      bar.dataset.line = line;
      inner.append(bar);
    }
    const w = charWidth(), lines = editor.value.split('\n');
    for (const t of tokens) {
      const text = lines[t.line - 1];
      if (text === undefined) continue;
      const box = document.createElement('div');
      box.className = 'token';
      box.dataset.line = t.line;
      box.dataset.column = t.column;
      box.style.top = pad + (t.line - 1) * h + 'px';
      box.style.left = left + visualColumn(text, t.column) * w + 'px';
      box.style.width = Math.max(1, t.length) * w + 'px';
      inner.append(box);
    }
    marks.replaceChildren(inner);
    follow();
  }

  function follow() {
    gutter.scrollTop = editor.scrollTop;
    const inner = marks.firstChild;
    if (inner) inner.style.transform = 'translate(' + -editor.scrollLeft + 'px,' + -editor.scrollTop + 'px)';
  }

  function setTokens(list) {
    tokens = list.filter((t) => t.line > 0 && t.column > 0);
    drawMarks();
  }

  function setMarks(list) {
    tokens = [];
    errorLines = new Map();
    for (const m of list) {
      if (m.line <= 0) continue;
      const before = errorLines.get(m.line);
      errorLines.set(m.line, before ? before + '\n' + m.text : m.text);
    }
    drawGutter.dirty = true;
    drawGutter();
    drawMarks();
  }

  editor.addEventListener('scroll', follow);
  editor.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab' || e.ctrlKey || e.altKey || e.metaKey) return;
    e.preventDefault();
    document.execCommand('insertText', false, '    ');
  });

  // ---------- Compare with...: the page marks what changed from the text translated last (before
  // the one now) or from a version the student pinned ----------
  let translated = null, before = null, pinned = null;
  function compareWith(text) {
    if (text !== translated) { before = translated; translated = text; }
    const mode = $('against').value;
    const old = mode === 'last' ? before : mode === 'pinned' ? pinned : null;
    return old === null ? null : { name: (mode === 'last' ? 'last-' : 'pinned-') + srcname, text: old };
  }
  $('against').addEventListener('change', () => request());
  $('pin').addEventListener('click', () => {
    pinned = editor.value;
    const option = $('against').querySelector('option[value=pinned]');
    option.disabled = false;
    $('against').value = 'pinned';
    request();
  });

  // ---------- runs: one at a time in the worker; the latest text waits for the one running ----------
  const worker = new Worker(URL.createObjectURL(new Blob([$('worker-source').textContent],
    { type: 'text/javascript' })));
  let sent = 0, running = false, waiting = null, timer = 0, srcname = EXAMPLE;

  function request() {
    waiting = { id: ++sent, name: srcname, text: editor.value, edited: times.edited };
    if (!running) next();
  }
  function next() {
    if (!waiting) return;
    running = waiting;
    waiting = null;
    // The program runs in the page on the scan box's input (none while the box is empty).
    const input = $('scan').value;
    worker.postMessage({ id: running.id, name: running.name, text: running.text, input: input.length ? input : null,
      against: compareWith(running.text) });
  }
  worker.onmessage = (event) => {
    const done = running;
    running = false;
    times.received = performance.now();
    times.lastRunMs = event.data.ms;
    if (!waiting) show(event.data, done);  // a newer text is waiting: show that one instead
    next();
  };
  worker.onerror = (e) => {
    status.textContent = say('play.failed', { message: e.message || say('play.failed.unknown') });
    status.className = 'status errors';
  };

  function show(result, done) {
    const p = result.products;
    times.products = p;
    const list = p.marks ? JSON.parse(utf8.decode(p.marks)) : [];
    setMarks(list);
    const messages = p.messages ? utf8.decode(p.messages).trim() : '';
    // Until the page is drawn and words its outcome (see the frame's ctransStatus), the bare verdict.
    if (result.status === 0) {
      status.textContent = say('play.translated', { ms: Math.round(result.ms) });
      status.className = 'status ok';
    } else {
      const first = list[0];
      status.textContent = result.status === 1
        ? say(first ? 'play.errors.at' : 'play.errors', { count: share.sayCountText('count.message', list.length), line: first ? first.line : 0 })
        : messages;
      status.title = messages;
      status.className = 'status errors';
    }
    for (const a of $('downloads').querySelectorAll('a')) {
      const bytes = p[a.dataset.file];
      a.classList.toggle('absent', !bytes);
      if (a.href) URL.revokeObjectURL(a.href);
      if (bytes) a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      else a.removeAttribute('href');
    }
    if (p.page) showPage(p.page, done.edited);
  }

  // The new page is drawn in a hidden frame and takes the old one's place once drawn, so the
  // stages never flash empty. The frame is sandboxed (scripts only, an origin of its own): the
  // browser may then draw it apart from this page, and a large page does not hold up typing.
  // It tells where it is scrolled to, and the next page starts there.
  let scrolled = [0, 0];
  window.addEventListener('message', (e) => {
    const shown = stages.querySelector('iframe:not(.pending)');
    const from = [...stages.querySelectorAll('iframe')].find((f) => e.source === f.contentWindow);
    if (!from || !e.data) return;
    if (e.data.ctransDrawn && from.ctransDrawn) return from.ctransDrawn();
    if (from === shown && Array.isArray(e.data.ctransScrolled)) scrolled = e.data.ctransScrolled.map(Number);
    if (Array.isArray(e.data.ctransTokens)) setTokens(e.data.ctransTokens);
    if (from === shown && e.data.ctransStatus) showStatus(e.data.ctransStatus);
    if (from === shown && e.data.ctransSelected) caretTo(Number(e.data.ctransSelected));
    if (from === shown && e.data.ctransWhere && whereAsked) whereAsked(e.data.ctransWhere);
  });
  // The outcome as the page words it: the verdict with its first warning, the first message
  // explained, or the runtime error; the line named is a link to it in the editor.
  function showStatus(s) {
    status.textContent = s.text;
    status.title = s.text;
    status.className = 'status ' + (s.kind === 'translated' ? 'ok' : s.kind === 'warned' ? 'warned' : 'errors');
    status.dataset.kind = s.kind;
  }
  // The editor's caret line and the page's selected line follow each other.
  let caretLine = 0, movingCaret = false;
  function caretTo(n) {
    const lines = editor.value.split('\n');
    if (!(n >= 1 && n <= lines.length) || n === caretLine) return;
    let at = 0;
    for (let i = 0; i < n - 1; ++i) at += lines[i].length + 1;
    movingCaret = true;
    editor.setSelectionRange(at, at);
    caretLine = n;
    const h = lineHeight(), top = (n - 1) * h;
    if (top < editor.scrollTop || top + h > editor.scrollTop + editor.clientHeight) editor.scrollTop = Math.max(0, top - editor.clientHeight / 3);
    follow();
    movingCaret = false;
  }
  function caretMoved() {
    if (movingCaret) return;
    const n = editor.value.slice(0, editor.selectionStart).split('\n').length;
    if (n === caretLine) return;
    caretLine = n;
    const shown = stages.querySelector('iframe:not(.pending)');
    if (shown) shown.contentWindow.postMessage({ ctransSelectLine: n }, '*');
  }
  for (const ev of ['keyup', 'click', 'focus']) editor.addEventListener(ev, caretMoved);
  // The frame tells where it is scrolled to and, once drawn, the tokens its messages are about.
  const FOLLOW = "addEventListener('scroll', () => parent.postMessage({ ctransScrolled: [scrollX, scrollY] }, '*'), { passive: true });\n" +
    "addEventListener('message', (e) => { if (e.data && e.data.ctransSelectLine && window.ctransSelectLine) window.ctransSelectLine(e.data.ctransSelectLine); });\n" +
    "addEventListener('message', (e) => { if (e.data && e.data.ctransWhereAsk) parent.postMessage({ ctransWhere: window.ctransWhere ? window.ctransWhere() : {} }, '*'); });\n" +
    "addEventListener('message', (e) => { if (e.data && e.data.ctransReveal && window.ctransReveal) window.ctransReveal(); });\n" +
    "parent.postMessage({ ctransTokens: window.ctransTokens || [], ctransStatus: window.ctransStatus ? window.ctransStatus() : null }, '*');";

  // The page goes into its frame in two parts: its HTML without the run's data, whose script is
  // held back, and then the data's bytes as a message (handed over, not copied), after which the
  // script runs. So neither this page nor the frame's HTML parser reads the data (many megabytes
  // for a long text): the frame decodes it once and JSON.parse reads it once.
  const ascii = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
  const DATA_OPEN = ascii('<script id="ctrans-data" type="application/json">'), CLOSE = ascii('</script>');
  const TAKE = "addEventListener('message', function take(e) {\n" +
    "  if (!e.data || !(e.data.ctransData instanceof Uint8Array)) return;\n" +
    "  removeEventListener('message', take);\n" +
    "  window.ctransDataText = new TextDecoder().decode(e.data.ctransData);\n" +
    "  const main = document.createElement('script');\n" +
    "  main.textContent = document.getElementById('ctrans-main').textContent;\n" +
    "  document.body.append(main);\n" +
    "  SCROLL\n  parent.postMessage({ ctransDrawn: true }, '*');\n  FOLLOW\n});";
  // Where `part` begins in `bytes`, looking forward from `from` or, with `back`, backward.
  function find(bytes, part, from, back) {
    for (let at = from; at >= 0 && at + part.length <= bytes.length; at += back ? -1 : 1) {
      at = back ? bytes.lastIndexOf(part[0], at) : bytes.indexOf(part[0], at);
      if (at < 0) return -1;
      let k = 1;
      while (k < part.length && bytes[at + k] === part[k]) ++k;
      if (k === part.length) return at;
    }
    return -1;
  }
  // The page's HTML with its data cut out and its last script held back, and the data's bytes;
  // or the page as it is and null, should it not have that shape. The data holds no "</script>"
  // (the writer escapes every '<' in it), and the script after it none either.
  function splitPage(bytes) {
    const open = find(bytes, DATA_OPEN, 0, false), from = open + DATA_OPEN.length;
    const scriptEnd = find(bytes, CLOSE, bytes.length - CLOSE.length, true);
    const to = scriptEnd < 0 ? -1 : find(bytes, CLOSE, scriptEnd - 1, true);
    const text = (a, b) => utf8.decode(bytes.subarray(a, b));
    if (open < 0 || to < from) return { doc: utf8.decode(bytes), data: null };
    const between = text(to, scriptEnd), mainAt = between.indexOf('<script>');
    if (mainAt < 0) return { doc: utf8.decode(bytes), data: null };
    const scroll = 'scrollTo(' + scrolled[0] + ', ' + scrolled[1] + ');';  // once there is something to scroll
    const after = '<script>' + TAKE.replace('SCROLL', scroll).replace('FOLLOW', FOLLOW) + '</script>\n';
    const doc = text(0, from) + between.slice(0, mainAt) + '<script type="text/plain" id="ctrans-main">' +
      between.slice(mainAt + '<script>'.length) + '</script>\n' + after + text(scriptEnd + CLOSE.length);
    return { doc, data: bytes.slice(from, to) };
  }

  function showPage(bytes, edited) {
    const reveal = opened !== null;
    const old = stages.querySelector('iframe:not(.pending)');
    for (const f of stages.querySelectorAll('iframe.pending')) f.remove();
    const frame = document.createElement('iframe');
    frame.className = 'pending';
    frame.title = say('play.stages');
    frame.sandbox = 'allow-scripts';
    const drawn = () => {
      if (old) old.remove();
      frame.classList.remove('pending');
      if (caretLine) frame.contentWindow.postMessage({ ctransSelectLine: caretLine }, '*');
      times.shown = performance.now();
      times.shownFor = edited;
      times.runs += 1;
    };
    let { doc, data } = splitPage(bytes);
    if (data === null) {
      frame.addEventListener('load', drawn);
      const end = doc.lastIndexOf('</body>');
      const follow = '<script>scrollTo(' + scrolled[0] + ', ' + scrolled[1] + ');\n' + FOLLOW + '</script>\n';
      if (end >= 0) doc = doc.slice(0, end) + follow + doc.slice(end);
    } else {
      frame.addEventListener('load', () => frame.contentWindow.postMessage({ ctransData: data }, '*', [data.buffer]));
      frame.ctransDrawn = drawn;
    }
    frame.srcdoc = withFragment(doc);
    opened = null;
    // A page opened at a section and step from a link shows them once it is drawn.
    if (reveal) frame.addEventListener('load', () => frame.contentWindow.postMessage({ ctransReveal: 1 }, '*'));
    stages.append(frame);
  }

  function edited() {
    times.edited = performance.now();
    // The worked example, once changed, is a text of the reader's own: untitled until opened.
    if (srcname === EXAMPLE && editor.value !== example) setName(UNTITLED);
    drawGutter();
    clearTimeout(timer);
    timer = setTimeout(() => {
      keepSource(editor.value, srcname);
      request();
    }, PAUSE);
  }
  editor.addEventListener('input', edited);

  function setName(name) {
    srcname = name;
    $('name').textContent = name;
  }
  function setSource(text, name) {
    editor.value = text;
    setName(name);
    editor.scrollTop = 0;
    times.edited = performance.now();
    drawGutter();
    clearTimeout(timer);
    keepSource(text, name);
    request();
  }

  // ---------- links: the whole state in the address (web/share.js), no server ----------
  // Where the page opened from a link opens (its section and step): the first page shown only.
  let opened = share.params.has('section') ? { section: share.params.get('section'),
    step: Number.parseInt(share.params.get('step'), 10) || 0 } : null, whereAsked = null;
  // The page with the fragment it is drawn with (a frame from a string has no address of its own).
  function withFragment(html) {
    const script = '<script>window.ctransFragment = ' + JSON.stringify(share.frameFragment(opened)).replace(/</g, '\\u003c') + ';</script>';
    const at = html.indexOf('<head>');
    return at < 0 ? html : html.slice(0, at + 6) + script + html.slice(at + 6);
  }
  // The section, step and predict mode the page in view is at (nothing, when it does not say).
  function whereInPage() {
    const shown = stages.querySelector('iframe:not(.pending)');
    if (!shown) return Promise.resolve({});
    return new Promise((resolve) => {
      const done = (w) => { whereAsked = null; resolve(w || {}); };
      whereAsked = done;
      shown.contentWindow.postMessage({ ctransWhereAsk: 1 }, '*');
      setTimeout(() => { if (whereAsked === done) done({}); }, 2000);
    });
  }
  async function copyLink() {
    const where = await whereInPage();
    const url = await share.link({ text: editor.value, name: srcname, input: $('scan').value,
      section: where.section, step: where.step, predict: where.predict });
    try { history.replaceState(null, '', url); } catch (e) { /* an address the browser keeps as it is */ }
    const box = $('link');
    box.value = url;
    box.hidden = false;
    $('link-box').hidden = false;
    let copied = false;
    try {
      await navigator.clipboard.writeText(url);
      copied = true;
    } catch (e) { /* no clipboard for this page: the box has it */ }
    $('link-said').textContent = say(copied ? 'play.link.copied' : 'play.link.select');
    if (!copied) { box.focus(); box.select(); }
    times.link = url;
  }
  // A text opened from a link is shown as the link has it; the text kept in this browser stays
  // until the reader edits this one.
  async function openLinked(promise) {
    const s = await promise;
    if (!s) {
      const k = keptSource();
      if (k) setSource(k.text, k.name); else setSource(example, EXAMPLE);
      $('link-box').hidden = false;
      $('link').hidden = true;
      $('link-said').textContent = say('play.link.bad');
      return;
    }
    editor.value = s.text;
    setName(s.name);
    $('scan').value = s.input;
    editor.scrollTop = 0;
    times.edited = performance.now();
    drawGutter();
    request();
  }
  // A course page's embedding: the text only to read, when it asks so.
  function embedded() {
    if (!share.params.has('readonly')) return;
    editor.readOnly = true;
    for (const id of ['open', 'example', 'pin']) $(id).hidden = true;
    document.body.classList.add('readonly');
  }
  $('copy-link').addEventListener('click', copyLink);

  // ---------- the bar ----------
  for (const f of DOWNLOADS) {
    const a = document.createElement('a');
    a.textContent = f;
    a.download = f;
    a.dataset.file = f;
    a.className = 'absent';
    a.title = say('play.download.title', { file: f });
    $('downloads').append(a);
  }
  $('open').addEventListener('click', () => $('file').click());
  $('file').addEventListener('change', async () => {
    const file = $('file').files[0];
    if (!file) return;
    // A source file holds Windows-1251 bytes; the worker turns the text back into the same bytes.
    const text = new TextDecoder('windows-1251').decode(await file.arrayBuffer());
    setSource(text.replace(/\r\n?/g, '\n'), file.name);
    $('file').value = '';
  });
  $('example').addEventListener('click', () => setSource(example, EXAMPLE));
  const scan = $('scan');
  scan.value = load(KEPTSCAN) || '';
  scan.addEventListener('input', () => { keep(KEPTSCAN, scan.value); edited(); });

  const linked = share.linked();
  const kept = linked ? null : keptSource();
  if (linked) openLinked(linked);
  else if (kept) setSource(kept.text, kept.name);
  else setSource(example, EXAMPLE);
  embedded();
  // A first visit: what to do here, until closed.
  if (!kept && !linked) {
    const hint = document.createElement('p');
    hint.id = 'first-hint';
    hint.className = 'first-hint';
    hint.textContent = say('play.hint');
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = say('play.hint.close');
    close.addEventListener('click', () => hint.remove());
    hint.append(' ', close);
    document.querySelector('.bar').after(hint);
  }
})();
