#!/usr/bin/python3
# The playground in headless Chromium, opened from a file:// URL as a student would open it:
# test_playground.py PLAYGROUND.html CTRANS GENSOURCE [--screenshot PNG]. Checks what one sees
# (the worked example's stages, an error marked where it is, downloads with the command line's
# bytes, the text kept with its name or a word that it is not, a text too large for the memory
# refused in words) and logs the time from the last keystroke to the updated stage page.
import functools, http.server, json, os, subprocess, sys, tempfile, threading, time, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ARGS = {}
FILES = ['tab.txt', 'mp.txt', 'tr.txt', 'asm.asm', 'all.txt', 'tablex.txt', 'prog.s']


class Playground(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.d = browser.start(1400, 900)
        cls.d.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': cls.tmp.name})

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)
        cls.tmp.cleanup()

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def fresh(self):
        """The page as on a first visit: nothing kept, the worked example shown."""
        self.d.get('file://' + ARGS['page'])
        self.js('localStorage.clear()')
        self.d.get('file://' + ARGS['page'])
        self.wait_runs(1)

    def runs(self):
        return self.js('return window.ctransPlayground.runs')

    def wait_runs(self, n, timeout=60):
        WebDriverWait(self.d, timeout).until(lambda d: self.runs() >= n)

    def stage(self, script):
        """Runs `script` in the stage page shown (a frame of its own origin)."""
        self.d.switch_to.frame(self.d.find_element(By.CSS_SELECTOR, '#stages iframe:not(.pending)'))
        try:
            return self.js(script)
        finally:
            self.d.switch_to.default_content()

    def stage_data(self):
        # A run's data reaches the frame as text of its own, not inside the page's HTML.
        return json.loads(self.stage("return window.ctransDataText || document.getElementById('ctrans-data').textContent"))

    def type_at_line_end(self, line, keys):
        """Puts the caret at the end of `line` (from 1) as a click would, then types `keys`."""
        editor = self.d.find_element(By.ID, 'source')
        editor.click()
        self.js("""const e = arguments[0], lines = e.value.split('\\n');
            let at = 0; for (let i = 0; i < arguments[1]; ++i) at += lines[i].length + 1;
            e.setSelectionRange(at - 1, at - 1);""", editor, line)
        before = self.runs()
        editor.send_keys(keys)
        self.wait_runs(before + 1)
        return self.js('const t = window.ctransPlayground; return [t.shown - t.edited, t.lastRunMs, t.shownFor === t.edited]')

    def native(self, text, name):
        """The files that ctrans writes for `text`, and its status."""
        out = tempfile.mkdtemp(dir=self.tmp.name)
        src = os.path.join(out, name)
        with open(src, 'wb') as f:
            f.write(text.encode('cp1251'))
        status = subprocess.run([ARGS['ctrans'], '-C', out, '--native', src], stderr=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL).returncode
        files = {}
        for f in FILES:
            if os.path.exists(os.path.join(out, f)):
                with open(os.path.join(out, f), 'rb') as g:
                    files[f] = g.read()
        return files, status

    def open_copy(self, example, name):
        """A copy of an example, called `name`, opened with Open...; gives its bytes."""
        src = os.path.join(self.tmp.name, name)
        with open(os.path.join(ARGS['root'], 'examples', example), 'rb') as f:
            text = f.read()
        with open(src, 'wb') as f:
            f.write(text)
        before = self.runs()
        self.d.find_element(By.ID, 'file').send_keys(src)
        self.wait_runs(before + 1)
        return text

    def open_text(self, name, text):
        """A file `name` holding `text` (Windows-1251) opened with Open..."""
        src = os.path.join(self.tmp.name, name)
        with open(src, 'wb') as f:
            f.write(text.encode('cp1251'))
        before = self.runs()
        self.d.find_element(By.ID, 'file').send_keys(src)
        self.wait_runs(before + 1)

    def shown_source(self):
        return (self.d.find_element(By.ID, 'source').get_attribute('value'), self.d.find_element(By.ID, 'name').text)

    def offered(self):
        """Every download the bar offers, as bytes (read back from its blob)."""
        got = self.d.execute_async_script("""const done = arguments[0];
            Promise.all([...document.querySelectorAll('#downloads a[href]')].map(async a =>
                [a.dataset.file, Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))]))
            .then(list => done(list));""")
        return {name: bytes(b) for name, b in got}

    def test_stage_page_shows_the_note_of_a_line(self):
        self.fresh()
        note = self.stage("""const r = document.querySelector('.vlist[data-list=asm] .rows > .row[data-index="24"]');
            r.dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));
            return document.querySelector('.line-note[data-notes=asm]').textContent;""")
        self.assertEqual(note, 'Loads AL with the temporary T1, which holds x + y * 2, on the way to storing it into s.')

    def test_loads_the_worked_example_with_every_stage_and_no_request(self):
        self.fresh()
        self.assertEqual(browser.severe(self.d), [])
        with open(os.path.join(ARGS['root'], 'examples', 'worked_example.cpp'), newline='') as f:
            example = f.read()
        self.assertEqual(self.d.find_element(By.ID, 'source').get_attribute('value'), example.replace('\r\n', '\n'))
        self.assertEqual(self.d.find_element(By.ID, 'name').text, 'worked_example.cpp')
        gutter = self.d.find_element(By.ID, 'gutter').text.split()
        self.assertEqual(gutter, [str(i) for i in range(1, len(gutter) + 1)])
        self.assertGreaterEqual(len(gutter), example.count('\n'))
        self.assertEqual(self.stage("return document.body.dataset.ready"), '1')
        self.assertIn('Translated', self.stage("return document.getElementById('outcome').textContent"))
        for sid in ('source', 'lexemes', 'grammar', 'relations', 'pass1', 'pass2', 'assembly'):
            self.assertTrue(self.stage("return document.getElementById('%s').textContent.length > 100" % sid), sid)
        self.assertIn('ok', self.d.find_element(By.ID, 'status').get_attribute('class'))
        # Nothing was fetched: no resource but the page itself.
        self.assertEqual(self.js("return performance.getEntriesByType('resource').filter(r => !r.name.startsWith('blob:')).map(r => r.name)"), [])

    def test_works_from_a_static_web_server_too(self):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=os.path.dirname(ARGS['page']))
        handler.log_message = lambda *a: None
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.d.get('http://127.0.0.1:%d/%s' % (server.server_port, os.path.basename(ARGS['page'])))
            self.wait_runs(1)
            self.assertTrue(self.stage_data()['outcome']['translated'])
            self.assertEqual(browser.severe(self.d), [])
        finally:
            server.shutdown()
            server.server_close()

    def test_an_error_typed_is_marked_at_its_line_and_mending_it_updates_the_stages(self):
        self.fresh()
        data = self.stage_data()
        self.assertTrue(data['outcome']['translated'])
        asm = [l[0] for l in data['asm']['lines']]
        self.type_at_line_end(12, ' c')        # m = sum(n, n); c
        marked = self.d.find_elements(By.CSS_SELECTOR, '#gutter .error')
        self.assertTrue(marked)
        data = self.stage_data()
        self.assertFalse(data['outcome']['translated'])
        lines = sorted({m['line'] for m in data['outcome']['messages'] if m['line'] > 0 and not m['box']})
        self.assertEqual([int(m.text) for m in marked], lines)
        # The scanner reports the line it stands on: the one typed on, or the next.
        self.assertTrue(set(lines) <= {12, 13}, lines)
        for line in lines:
            self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '#marks .bar[data-line="%d"]' % line))
        # The token each explained message is about is boxed where it stands in the editor.
        tokens = self.stage('return window.ctransTokens')
        self.assertTrue(tokens)
        WebDriverWait(self.d, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, '#marks .token'))
        boxes = self.js("""return [...document.querySelectorAll('#marks .token')].map(b =>
            [Number(b.dataset.line), Number(b.dataset.column), Math.round(b.getBoundingClientRect().width)]);""")
        self.assertEqual([b[:2] for b in boxes], [[t['line'], t['column']] for t in tokens])
        self.assertTrue(all(w > 0 for _, _, w in boxes))
        self.assertIn('errors', self.d.find_element(By.ID, 'status').get_attribute('class'))
        self.assertEqual(self.js("return [...document.querySelectorAll('#downloads a[href]')].map(a => a.dataset.file).sort()"),
                         sorted(['tab.txt', 'mp.txt', 'tr.txt', 'all.txt', 'tablex.txt']))
        self.type_at_line_end(12, Keys.BACKSPACE * 2)
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, '#gutter .error, #marks .bar, #marks .token'), [])
        self.assertEqual([l[0] for l in self.stage_data()['asm']['lines']], asm)
        self.type_at_line_end(17, Keys.BACKSPACE * 3 + '7;')   # n = n / 7;
        after = [l[0] for l in self.stage_data()['asm']['lines']]
        self.assertNotEqual(after, asm)
        self.assertTrue(any('7' in l for l in after))
        self.assertEqual(browser.severe(self.d), [])

    def test_the_bar_words_the_outcome_as_the_page_does(self):
        # No raw message codes: the verdict with the first explained message or warning, its line.
        self.fresh()
        self.assertIsNotNone(self.d.find_element(By.ID, 'first-hint'))
        self.type_at_line_end(12, ' c')        # m = sum(n, n); c
        status = self.d.find_element(By.ID, 'status')
        WebDriverWait(self.d, 10).until(lambda d: status.get_attribute('data-kind') == 'errors')
        said = self.stage('return window.ctransStatus()')
        self.assertEqual(status.text, said['text'])
        for raw in ('lex=', 'nst=', 'lx=', 'Error1'):
            self.assertNotIn(raw, status.text)
        self.assertIn('line %d' % said['line'], status.text)
        # An edited worked example is a text of its own, untitled until opened.
        self.assertEqual(self.shown_source()[1], 'untitled.cpp')
        self.open_text('calls.cpp', 'void main ( ) {\na = f ( b ) ;\n}\n')
        self.assertEqual(self.shown_source()[1], 'calls.cpp')
        WebDriverWait(self.d, 10).until(lambda d: status.get_attribute('data-kind') == 'warned')
        self.assertIn('not a whole program', status.text)
        self.assertIn('warned', status.get_attribute('class'))
        # A later visit finds its text kept, and no first-use hint.
        self.d.get('file://' + ARGS['page'])
        self.wait_runs(1)
        self.assertEqual(self.d.find_elements(By.ID, 'first-hint'), [])

    def test_the_caret_line_and_the_selected_line_follow_each_other(self):
        self.fresh()
        self.type_at_line_end(5, ' ')
        WebDriverWait(self.d, 10).until(lambda d: self.stage('return document.body.dataset.selectedLine') == '5')
        # A line clicked in the page puts the editor's caret on it.
        self.stage("""document.querySelector('.vlist[data-list="source"] .row[data-line="9"]').click()""")
        WebDriverWait(self.d, 10).until(lambda d: self.js(
            "const e = document.getElementById('source'); return e.value.slice(0, e.selectionStart).split('\\n').length") == 9)

    def test_the_stages_stay_scrolled_where_they_were(self):
        self.fresh()
        self.stage("scrollTo(0, 1200)")
        WebDriverWait(self.d, 10).until(lambda d: self.stage('return scrollY') == 1200)
        time.sleep(0.2)  # the frame's report of its scrolling arrives
        self.type_at_line_end(17, Keys.BACKSPACE + '5')
        self.assertEqual(self.stage('return scrollY'), 1200)

    def test_downloads_hold_the_command_lines_bytes(self):
        self.fresh()
        self.type_at_line_end(15, ' m = m * 2;')
        text = self.d.find_element(By.ID, 'source').get_attribute('value')
        want, status = self.native(text, 'worked_example.cpp')
        self.assertEqual(status, 0)
        self.assertEqual(sorted(want), sorted(FILES))
        self.assertEqual(self.offered(), want)
        # And as a person gets it: a click saves asm.asm.
        self.d.find_element(By.CSS_SELECTOR, '#downloads a[data-file="asm.asm"]').click()
        saved = os.path.join(self.tmp.name, 'asm.asm')
        WebDriverWait(self.d, 30).until(lambda d: os.path.exists(saved) and os.path.getsize(saved) == len(want['asm.asm']))
        with open(saved, 'rb') as f:
            self.assertEqual(f.read(), want['asm.asm'])

    def test_an_opened_file_is_translated_and_kept_with_the_scan_input_between_visits(self):
        self.fresh()
        text = self.open_copy('gcd.cpp', 'gcd_copy.cpp')
        self.assertEqual(self.d.find_element(By.ID, 'name').text, 'gcd_copy.cpp')
        self.assertEqual(self.stage_data()['source']['name'], 'gcd_copy.cpp')
        scan = self.d.find_element(By.ID, 'scan')
        scan.send_keys('12 18')
        self.d.get('file://' + ARGS['page'])
        self.wait_runs(1)
        decoded = text.decode('cp1251').replace('\r\n', '\n')
        self.assertEqual(self.d.find_element(By.ID, 'source').get_attribute('value'), decoded)
        self.assertEqual(self.d.find_element(By.ID, 'name').text, 'gcd_copy.cpp')
        self.assertEqual(self.d.find_element(By.ID, 'scan').get_attribute('value'), '12 18')
        want, _ = self.native(decoded, 'gcd_copy.cpp')
        self.assertEqual(self.offered(), want)

    def test_a_text_too_large_to_keep_is_said_and_nothing_stale_is_kept(self):
        self.fresh()
        self.assertFalse(self.d.find_element(By.ID, 'kept').is_displayed())
        self.open_copy('gcd.cpp', 'gcd_copy.cpp')
        # More than the browser's storage holds (a few MB): neither it nor the text before is kept.
        big = '# void main ( ) { a = b ; }\n' + ' ' * (6 << 20)
        self.open_text('big.cpp', big)
        self.assertEqual(self.d.find_element(By.ID, 'name').text, 'big.cpp')
        self.assertTrue(self.d.find_element(By.ID, 'kept').is_displayed())
        self.assertIn('Not kept', self.d.find_element(By.ID, 'kept').text)
        self.assertTrue(self.stage_data()['outcome']['translated'])
        self.d.get('file://' + ARGS['page'])
        self.wait_runs(1)
        with open(os.path.join(ARGS['root'], 'examples', 'worked_example.cpp'), newline='') as f:
            example = f.read().replace('\r\n', '\n')
        self.assertEqual(self.shown_source(), (example, 'worked_example.cpp'))
        self.assertFalse(self.d.find_element(By.ID, 'kept').is_displayed())
        # A text that fits is kept again, with its own name.
        text = self.open_copy('gcd.cpp', 'again.cpp').decode('cp1251').replace('\r\n', '\n')
        self.d.get('file://' + ARGS['page'])
        self.wait_runs(1)
        self.assertEqual(self.shown_source(), (text, 'again.cpp'))
        self.assertEqual(browser.severe(self.d), [])

    def test_a_text_too_large_for_the_memory_is_refused_in_words(self):
        self.fresh()
        self.assertNotIn('trace', self.js('return Object.keys(window.ctransPlayground.products)'),
                         'no text trace is made for the page')
        before = self.runs()
        self.js("const e = document.getElementById('source'); e.value = arguments[0] + ' '.repeat(16 << 20);"
                "e.dispatchEvent(new Event('input'));", '# void main ( ) { a = b ; }\n')
        WebDriverWait(self.d, 120).until(lambda d: 'too large' in d.find_element(By.ID, 'status').text)
        said = self.d.find_element(By.ID, 'status').text
        self.assertRegex(said, r"the text is too large for the browser's memory \(limit about \d+ MB\)")
        self.assertNotIn('internal error', said)
        self.assertEqual(self.runs(), before, 'the old page stays')
        self.assertEqual(browser.severe(self.d), [])

    def test_the_scan_input_runs_the_program_in_the_page(self):
        self.fresh()
        self.assertIsNone(self.stage_data()['execution'])
        self.open_copy('sum.cpp', 'sum.cpp')
        before = self.runs()
        self.d.find_element(By.ID, 'scan').send_keys('4 1 2 3 4')
        WebDriverWait(self.d, 60).until(
            lambda d: self.runs() > before and (self.stage_data()['execution'] or {}).get('input') == '4 1 2 3 4')
        run = self.stage_data()['execution']
        self.assertEqual((run['ending'], run['status'], run['output']), ('finished', 0, '10\n'))
        # The stepper opens before the program's first step.
        self.assertEqual(self.stage("return document.getElementById('exec-stepper').dataset.step"), '0')

    def test_time_from_the_last_keystroke_to_the_updated_page(self):
        # Logged, not judged: the pause before a run (300 ms) is part of it.
        self.fresh()
        small = [self.type_at_line_end(17, k) for k in (Keys.BACKSPACE, '3') * 2]
        big = os.path.join(self.tmp.name, 'big.cpp')
        subprocess.run([ARGS['gensource'], '--lines', '2000', '--seed', '7', '--out', big], check=True)
        with open(big, 'rb') as f:
            text = f.read().decode('cp1251').replace('\r\n', '\n')
        before = self.runs()
        self.js("const e = document.getElementById('source'); e.value = arguments[0];"
                "e.dispatchEvent(new Event('input'));", text)
        self.wait_runs(before + 1)
        # A keystroke's own work on 2,000 lines (line numbers, marks) stays small.
        typing = self.js("""const e = document.getElementById('source'); let worst = 0;
            for (let i = 0; i < 20; ++i) { const t = performance.now();
              e.dispatchEvent(new Event('input')); worst = Math.max(worst, performance.now() - t); }
            return worst;""")
        lines = text.count('\n') + 1
        # How long this page's own thread (the editor's) is held up while the stages follow.
        self.js("""const t = window.ctransPlayground; t.held = 0; let last = performance.now();
            t.monitor = setInterval(() => { const now = performance.now();
              t.held = Math.max(t.held, now - last - 10); last = now; }, 10);""")
        large = [self.type_at_line_end(3, k) for k in (' ', Keys.BACKSPACE) * 2]
        held = self.js('const t = window.ctransPlayground; clearInterval(t.monitor); return t.held')
        self.assertTrue(self.stage_data()['outcome']['translated'])
        for name, runs in (('worked example', small), ('%d-line program' % lines, large)):
            self.assertTrue(all(r[2] for r in runs))
            total = sorted(r[0] for r in runs)
            core = sorted(r[1] for r in runs)
            print('\nplayground, %s: last keystroke to updated page %.0f ms (median of %d; min %.0f, max %.0f);'
                  ' the run in the worker %.0f ms' % (name, total[len(total) // 2], len(total), total[0], total[-1],
                                                     core[len(core) // 2]), file=sys.stderr)
        print('playground, %d-line program: a keystroke in the editor takes at most %.1f ms; while the stages'
              ' follow, the editor waits at most %.0f ms' % (lines, typing, held), file=sys.stderr)
        if ARGS.get('screenshot'):
            self.fresh()
            self.type_at_line_end(12, ' c')
            self.d.save_screenshot(ARGS['screenshot'])


if __name__ == '__main__':
    argv = sys.argv[1:]
    if '--screenshot' in argv:
        i = argv.index('--screenshot')
        ARGS['screenshot'] = os.path.abspath(argv[i + 1])
        del argv[i:i + 2]
    if len(argv) < 3:
        raise SystemExit('usage: test_playground.py PLAYGROUND.html CTRANS GENSOURCE [--screenshot PNG]')
    ARGS.update(page=os.path.abspath(argv[0]), ctrans=os.path.abspath(argv[1]), gensource=os.path.abspath(argv[2]),
                root=os.path.dirname(os.path.dirname(HERE)))
    unittest.main(argv=[sys.argv[0]] + argv[3:], verbosity=2)
