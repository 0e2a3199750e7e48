#!/usr/bin/python3
# Browser tests of the stage page in headless Chromium: test_page.py PAGE.html ... (pages that
# ctrans --html wrote). Every expected value is read from the page's own embedded data.
import functools, glob, json, os, re, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGES = []
# The checks each page gets, by its source's name ('*': any other page). What is the same on
# every page (the sections, the matrix) is checked on the first page only.
CHECKS = {
    'worked_example': ['keyboard_reaches_every_part', 'sections_and_self_contained', 'matrix_cell_explains_its_value',
                       'lexeme_stream_shows_what_the_scanner_read', 'selecting_a_line_highlights_what_came_from_it',
                       'stepper_shows_the_replayed_stack', 'assembly_listings', 'execution_needs_an_input',
                       'forest_shows_what_pass1_built', 'stepper_shows_the_whole_why', 'pass1_first_screen_at_1024x768'],
    'factorial': ['lexeme_stream_shows_what_the_scanner_read', 'assembly_listings'],
    'script': ['lexeme_stream_shows_what_the_scanner_read'],
    'error1': ['stepper_opens_at_the_error', 'errors_explained_with_their_token', 'error_step_and_line_are_marked',
               'lexeme_stream_shows_what_the_scanner_read', 'selecting_a_line_highlights_what_came_from_it'],
    'pass2': ['stepper_opens_at_the_error', 'errors_explained_with_their_token', 'stream_goes_past_where_pass2_stopped',
              'lexeme_stream_shows_what_the_scanner_read'],
    'error2': ['stepper_opens_at_the_error', 'errors_explained_with_their_token', 'stepper_names_the_error_cells'],
    'warnings': ['warnings_beside_the_verdict'],
    'nohash': ['stepper_opens_at_the_error', 'errors_explained_with_their_token'],
    'badchar': ['errors_explained_with_their_token', 'stream_goes_past_where_pass2_stopped',
                'bad_character_is_what_pass1_read'],
    'cut': ['cut_page_says_what_it_left_out_and_stays_small', 'selecting_a_line_highlights_what_came_from_it',
            'search_and_go_to', 'print_lays_out_for_paper'],
    'deep': ['stepper_shows_the_replayed_stack'],
    'sum_run': ['execution_steps_back_and_forth'],
    'divzero': ['execution_shows_the_failing_step', 'forest_shows_what_pass1_built'],
    '*': ['lexeme_stream_shows_what_the_scanner_read', 'selecting_a_line_highlights_what_came_from_it'],
}
FULL = 1500  # lists up to this many rows are drawn whole (report/js/list.js)
MAXCELLS = 2000  # the stepper draws at most this many cells of a stack (report/js/pass1.js)


@functools.lru_cache(maxsize=None)
def page_data(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'<script id="ctrans-data" type="application/json">(.*?)</script>', text, re.S)
    return json.loads(m.group(1)), text


def replay(actions, n):
    """The stack after the first n actions, rebuilt independently of the page."""
    stack = []
    for a in actions[:n]:
        del stack[a[5]:]
        stack.extend(a[6])
    return stack


def error_step(data):
    """The first error action of pass 1 and the scan mark of its input, found from the data."""
    acts = data['trace']['actions']
    at = next((i for i, a in enumerate(acts) if a[3].startswith('Error')), None)
    if at is None:
        return None, None
    # Pass 1 reads every mark, a bad character's too (it takes the lexeme before it again there).
    taken = sum(1 for a in acts[:at] if a[3] in ('push', 'shift'))
    return at, taken if taken < len(data['scan']['marks']) else None


def step_row(data, i):
    """Step i's facts (report/DATA.md): the relations of the cells it pushed, its settle and search."""
    r, n = data['facts']['steps'][i], len(data['trace']['actions'][i][6])
    return {'left': r[0], 'rels': r[1:1 + n], 'settle': r[1 + n] if len(r) > 1 + n else -1,
            'search': r[2 + n] if len(r) > 2 + n else -1}


def search_row(data, k):
    s = data['facts']['searches'][k]
    return {'stop': s[0], 'start': s[1], 'end': s[2], 'how': s[3], 'passed': s[4], 'npassed': s[5]}


def mark_text(data, i):
    code, line, column, length, _ = data['scan']['marks'][i]
    return data['source']['lines'][line - 1][column - 1:column - 1 + length]


def interleave(data):
    rows, last = [], 0
    for text, line in data['asm']['lines']:
        if line != 0 and line != last:
            rows.append('; %d: %s' % (line, data['source']['lines'][line - 1]))
            last = line
        rows.append(text)
    return rows


class StagePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = browser.start()
        cls.current = None

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)

    def open(self, path):
        if self.current != path:
            self.d.get('file://' + os.path.abspath(path))
            WebDriverWait(self.d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
            self.current = path
            self.assertEqual(browser.severe(self.d), [], 'console errors while loading ' + path)
        data, text = page_data(path)
        return data, text

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def rendered(self, name):
        """(index, line, highlighted) of every row that list `name` has in the DOM."""
        return self.js("""return [...document.querySelectorAll('.vlist[data-list="' + arguments[0] + '"] .rows .row')]
            .map(r => [Number(r.dataset.index), Number(r.dataset.line || 0), r.classList.contains('hl')]);""", name)

    def click(self, element):
        # Into the middle of the view first, away from the sticky header.
        self.js('arguments[0].scrollIntoView({block: "center"})', element)
        element.click()

    def find(self, css):
        return self.d.find_element(By.CSS_SELECTOR, css)

    def test_pages(self):
        """Each page loaded once, then the checks that its source calls for, each a subtest."""
        for path in PAGES:
            name = os.path.splitext(os.path.basename(path))[0]
            data, text = self.open(path)
            for check in CHECKS.get(name, CHECKS['*']):
                with self.subTest(page=name, check=check):
                    getattr(self, 'check_' + check)(data, text)
            self.assertEqual(browser.severe(self.d), [], 'console errors on ' + name)
            # Every sentence came from the catalog whole: no key missing, no parameter left unfilled.
            self.assertEqual(self.js(r"""return (document.body.innerText.match(/\[[a-z0-9]+(\.[a-z0-9]+)+\]|\{[a-z]+\}/g) || [])"""), [], name)

    def test_catalog_keys_once(self):
        # A key given twice in a catalog would silently take the later sentence.
        for path in glob.glob(os.path.join(HERE, '..', '..', 'report', 'lang', '*.json')):
            keys = []
            with open(path, encoding='utf-8') as f:
                json.load(f, object_pairs_hook=lambda pairs: keys.extend(k for k, _ in pairs) or dict(pairs))
            self.assertGreater(len(keys), 100, path)
            self.assertEqual(sorted(k for k in set(keys) if keys.count(k) > 1), [], path)

    # ---- what holds on every page: checked on one ----
    def check_sections_and_self_contained(self, data, text):
        for sid in ('outcome', 'source', 'lexemes', 'grammar', 'relations', 'pass1', 'pass2', 'assembly'):
            sec = self.d.find_element(By.ID, sid)
            if sid != 'source':  # its heading comes clear of the sticky header
                self.click(self.find('nav a[href="#%s"]' % sid))
                self.assertGreaterEqual(self.js("""return arguments[0].querySelector('h2').getBoundingClientRect().top -
                    document.querySelector('header.top').getBoundingClientRect().bottom;""", sec), -1, sid)
            self.assertEqual(sec.tag_name, 'section')
            self.assertTrue(sec.find_element(By.TAG_NAME, 'h2').text)
            self.assertTrue(sec.find_element(By.CSS_SELECTOR, 'p.what').text)
            self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, 'nav a[href="#%s"]' % sid))
        self.assertEqual(self.js("return document.querySelectorAll('[src], link[href], iframe, object').length"), 0)
        self.assertIn('needs JavaScript', re.search(r'<noscript>(.*?)</noscript>', text, re.S).group(1))
        self.assertEqual(self.js("return document.querySelectorAll('#matrix td[data-row]').length"),
                         len(data['symbols']) ** 2)
        sizes = self.d.find_element(By.ID, 'sizes').text
        for n in data['outcome']['sizes'].values():
            self.assertIn('{:,}'.format(n), sizes)
        msgs = self.d.find_elements(By.CSS_SELECTOR, '#messages li')
        self.assertEqual([m.find_element(By.CLASS_NAME, 'text').text for m in msgs],
                         [m['text'] for m in data['outcome']['messages']] or [''] * len(msgs))

    # ---- the program's run ----
    def exec_state(self):
        step = int(self.find('#exec-stepper').get_attribute('data-step'))
        rows = self.js("""return [...document.querySelectorAll('#exec-vars tr[data-variable]:not(.unset):not(.temp)')]
            .map(r => [r.dataset.variable, Number(r.cells[1].textContent), r.classList.contains('changed')]);""")
        return step, rows, self.find('#exec-output').get_attribute('textContent')

    def expected_at(self, data, k):
        """The variables after step k (from 0), their values and the one changed, from the data."""
        names = [i['name'] for i in data['lexemes']['identifiers']]
        values = {}
        for s in data['execution']['steps'][:k + 1]:
            if s[3] >= 0:
                values[names[s[3]]] = s[5]
        s = data['execution']['steps'][k]
        changed = names[s[3]] if s[3] >= 0 else None
        return sorted([n, v, n == changed] for n, v in values.items()), data['execution']['output'][:s[6] + s[7]]

    def check_execution_needs_an_input(self, data, text):
        self.assertIsNone(data['execution'])
        self.assertIn('--input', self.find('#no-execution').text)

    def check_execution_steps_back_and_forth(self, data, text):
        X = data['execution']
        S = X['steps']
        self.assertEqual((X['ending'], X['status'], X['output']), ('finished', 0, '10\n'))
        self.assertIn(X['input'].strip(), self.find('#exec-input').text)
        R, names = data['facts']['run'], [i['name'] for i in data['lexemes']['identifiers']]
        # Before the first step: every variable of main listed, none assigned yet.
        self.assertEqual(self.exec_state()[0], 0)
        main = next(v for n, v in R['scopes'] if n == 'main')
        self.assertEqual(self.js("""return [...document.querySelectorAll('#exec-vars tr.unset')].map(r => r.dataset.variable)"""),
                         [names[v] for v in main])
        for _ in range(3):
            self.click(self.find('#exec-step'))
        self.click(self.find('#exec-back'))
        step, rows, out = self.exec_state()
        self.assertEqual(step, 2)
        self.assertEqual((sorted(rows), out), self.expected_at(data, 1))
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(S[1][1]))
        # Each step says what it did; an if its condition's value; the temporaries it wrote shown.
        ops = {o[0]: o for o in R['ops']}
        for k in (next(k for k in range(len(S)) if ops[S[k][0]][1] == 'if'),
                  next(k for k in range(len(S)) if R['steps'][k][3] > 0)):
            self.go_exec(k)
            now = self.find('#exec-now').text
            self.assertIn(ops[S[k][0]][2], now)
            if ops[S[k][0]][1] == 'if':
                self.assertIn('holds' if R['steps'][k][1] else 'does not hold', now)
            temps = [names[t[0]] for t in R['temps'][R['steps'][k][2]:R['steps'][k][2] + R['steps'][k][3]]]
            self.assertEqual(self.js("return [...document.querySelectorAll('#exec-vars tr.temp')].map(r => r.dataset.variable)"), temps)
        # Over a call: the next step is no deeper than this one; out of it: shallower.
        call = next(k for k in range(len(S) - 1) if S[k + 1][2] > S[k][2])
        self.find('#exec-input-step').clear()
        self.find('#exec-input-step').send_keys(str(call + 1))
        self.click(self.find('#exec-go'))
        self.click(self.find('#exec-over'))
        step = self.exec_state()[0]
        self.assertLessEqual(S[step - 1][2], S[call][2])
        self.assertGreater(step, call + 2)
        self.find('#exec-input-step').clear()
        self.find('#exec-input-step').send_keys(str(call + 2))
        self.click(self.find('#exec-go'))
        # Inside the call, the calls name the function called.
        self.assertIn('sum', self.find('#exec-stack li:last-child').text)
        self.click(self.find('#exec-out'))
        self.assertLess(S[self.exec_state()[0] - 1][2], S[call + 1][2])
        # Inside a call of a call, a frame per call, main first, the current one last.
        deep = next(k for k in range(len(S)) if S[k][2] == 2)
        self.go_exec(deep)
        self.assertEqual(self.js("return [...document.querySelectorAll('#exec-stack > li')].map(l => l.dataset.function)"),
                         ['main', 'sum', 'sum'])
        # Run to a line chosen in the source: the next step of that line, however the stepping
        # moved the selection since.
        self.click(self.find('#exec-first'))
        target = S[-1][1]
        self.js('window.ctransSelectLine(arguments[0])', target)
        self.click(self.find('#exec-step'))
        self.click(self.find('#exec-step'))
        self.click(self.find('#exec-to-line'))
        step = self.exec_state()[0]
        self.assertEqual(step - 1, next(k for k in range(2, len(S)) if S[k][1] == target))
        self.click(self.find('#exec-last'))
        step, rows, out = self.exec_state()
        self.assertEqual((step, out), (len(S), X['output']))
        # In main, main's variables (the names its text has).
        self.assertEqual(sorted(rows), [r for r in self.expected_at(data, len(S) - 1)[0] if r[0] in [names[v] for v in main]])

    def go_exec(self, k):
        self.find('#exec-input-step').clear()
        self.find('#exec-input-step').send_keys(str(k + 1))
        self.click(self.find('#exec-go'))

    def check_execution_shows_the_failing_step(self, data, text):
        X = data['execution']
        self.assertEqual((X['ending'], X['status']), ('runtime error', 3))
        self.assertIn('division by zero', X['message'])
        self.assertIn(X['message'], self.find('#exec-outcome').text)
        # The page opens at the runtime error: first in the Outcome, with the operation that failed
        # and its operands' values, its line selected, the stepper at the failing step.
        f = data['facts']['run']['failure']
        box = self.find('#exec-stepper')
        self.assertEqual(int(box.get_attribute('data-step')), len(X['steps']))
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(X['line']))
        shown = self.find('#outcome #runtime-error')
        self.assertLess(shown.location['y'], self.find('#messages').location['y'])
        for part in [X['message'], f['op'][2]] + ['%s = %d' % (n, v) for n, v in f['values']]:
            self.assertIn(part, shown.text)
        self.click(self.find('#runtime-step-link'))
        self.assertEqual(int(box.get_attribute('data-step')), f['step'] + 1)
        self.click(self.find('#exec-first'))
        self.click(self.find('#exec-error-step'))
        self.assertIn('is-error', box.get_attribute('class'))
        self.assertEqual(int(box.get_attribute('data-step')), len(X['steps']))
        self.assertIn(X['message'], self.find('#exec-error').text)
        self.assertEqual(self.find('#exec-output').get_attribute('textContent'), X['output'])
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(X['line']))

    # ---- what depends on the run ----
    def check_lexeme_stream_shows_what_the_scanner_read(self, data, text):
        # One row per lexeme of the whole scan, its text as it stands on its line; the rows that
        # pass 2 recorded carry its number, and a delimiter's text is what the scanner read.
        rows = self.js("""return [...document.querySelectorAll('.vlist[data-list="stream"] .rows .row')]
            .map(r => [Number(r.dataset.index), r.children[0].textContent, r.children[3].textContent]);""")
        self.assertTrue(rows)
        lines, marks, stream = data['source']['lines'], data['scan']['marks'], data['lexemes']['stream']
        for i, number, shown in rows:
            code, line, column, length, lexeme = marks[i]
            self.assertEqual(number, str(lexeme) if lexeme >= 0 else '', 'mark %d' % i)
            if lexeme < 0 or stream[lexeme][0] == 2:
                self.assertTrue(shown.strip(), 'mark %d' % i)
                self.assertIn(shown, lines[line - 1], 'mark %d on line %d' % (i, line))
            if lexeme < 0:
                self.assertEqual(shown, lines[line - 1][column - 1:column - 1 + length])

    def check_selecting_a_line_highlights_what_came_from_it(self, data, _text):
        lists = {'stream': lambda d: [m[1] for m in d['scan']['marks']],
                 'trace': lambda d: [a[0] for a in d['trace']['actions']],
                 'postfix': lambda d: [e[2] for e in d['postfix']['entries']],
                 'triads': lambda d: [t[4] for t in d['triads']],
                 'asm': lambda d: [l[1] for l in d['asm']['lines']]}
        lines = {k: f(data) for k, f in lists.items()}
        # The line among the first few with the most postfix entries and asm lines.
        first = range(1, min(len(data['source']['lines']), 12) + 1)
        n = max(first, key=lambda k: lines['postfix'].count(k) + lines['asm'].count(k))
        self.click(self.find('.vlist[data-list="source"] .row[data-line="%d"]' % n))
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(n))
        for name, of in lines.items():
            rows = self.rendered(name)
            for i, line, hl in rows:
                self.assertEqual(line, of[i] or 0, '%s row %d has the wrong line' % (name, i))
                self.assertEqual(hl, of[i] == n, '%s row %d (line %d)' % (name, i, of[i]))
            expected = [i for i, k in enumerate(of) if k == n]
            if len(of) <= FULL:
                self.assertEqual([i for i, _, hl in rows if hl], expected, name)
            # Scrolled so that the block is in view: all of it when it fits, else its first row.
            visible = lambda i: self.js("""const box = document.querySelector('.vlist[data-list="' + arguments[0] + '"]');
                const r = box.querySelector('.row[data-index="' + arguments[1] + '"]');
                if (!r) return false; const a = box.getBoundingClientRect(), b = r.getBoundingClientRect();
                return b.top >= a.top + box.querySelector('.head').offsetHeight - 1 && b.bottom <= a.bottom + 1;""", name, i)
            if expected:
                self.assertTrue(visible(expected[0]), '%s: first row of line %d not in view' % (name, n))
                fits = self.js("""const box = document.querySelector('.vlist[data-list="' + arguments[0] + '"]');
                    return (arguments[1] + 3) * 22 <= box.clientHeight - box.querySelector('.head').offsetHeight;""",
                               name, expected[-1] - expected[0] + 1)
                if fits:
                    self.assertTrue(visible(expected[-1]), '%s: last row of line %d not in view' % (name, n))
        # The table rows the line's lexemes name are marked (identifiers in table 3, numbers in 4).
        named = {(e[0], e[1]) for e in data['lexemes']['stream'] if e[2] == n and e[0] in (3, 4)}
        for table in (3, 4):
            marked = {int(r.get_attribute('data-index')) for r in
                      self.d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="tab%d"] .row.uses' % table)}
            self.assertEqual(marked, {i for t, i in named if t == table}, 'table %d' % table)
        # A highlight shows by more than its colour, and the pointer over it leaves it so.
        source_hl = '.vlist[data-list="source"] .row.hl'
        style = lambda: self.js("""const s = getComputedStyle(document.querySelector(arguments[0]));
            return [s.boxShadow, s.fontWeight, s.backgroundColor];""", source_hl)
        before = style()
        self.assertNotEqual(before[0], 'none')
        self.assertGreaterEqual(int(before[1]), 600)
        ActionChains(self.d).move_to_element(self.find(source_hl)).perform()
        self.assertEqual(style()[2], before[2])
        # Selecting an item of another stage selects its source line; arrow keys move on.
        other = next((i for i, k in enumerate(lines['postfix']) if k and k != n), None)
        if other is not None and other < 20:
            self.click(self.find('.vlist[data-list="postfix"] .row[data-index="%d"]' % other))
            n = lines['postfix'][other]
            self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(n))
        if n < len(data['source']['lines']):
            ActionChains(self.d).send_keys(Keys.ARROW_DOWN).perform()
            self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(n + 1))
            self.assertTrue(all(hl == (line == n + 1) for _, line, hl in self.rendered('postfix')))

    def check_stepper_shows_the_replayed_stack(self, data, _text):
        acts = data['trace']['actions']
        reduce_at = next(i for i, a in enumerate(acts[len(acts) // 2:], len(acts) // 2) if a[3] == 'reduce')
        def stack_shown():
            # A run of equal cells is drawn as one with its count.
            return self.js("""return [...document.querySelectorAll('#stepper-stack > .cell')]
                .flatMap(c => Array(Number(c.dataset.count || 1)).fill(Number(c.dataset.code)));""")
        def step():
            return int(self.d.find_element(By.ID, 'stepper').get_attribute('data-step'))
        box = self.d.find_element(By.ID, 'step-input')
        box.clear(); box.send_keys(str(reduce_at + 1))
        self.click(self.d.find_element(By.ID, 'step-go'))
        self.assertEqual(step(), reduce_at + 1)
        # The stepper draws the top MAXCELLS cells of a deeper stack.
        self.assertEqual(stack_shown(), replay(acts, reduce_at + 1)[-MAXCELLS:])
        # The pair compared, its cell among its neighbours in a small matrix, the full one a click away.
        index = {x['code']: k for k, x in enumerate(data['symbols'])}
        top = replay(acts, reduce_at)[-1]
        cell = [str(index[top]), str(index[acts[reduce_at][1]])]
        here = self.find('#step-mini td.here')
        self.assertEqual([here.get_attribute('data-row'), here.get_attribute('data-col')], cell)
        self.assertEqual(self.find('#step-pair').get_attribute('data-value'), str(acts[reduce_at][2]))
        self.click(here)
        self.assertEqual([self.find('#cell-why').get_attribute(a) for a in ('data-row', 'data-col')], cell)
        rule = self.d.find_element(By.ID, 'step-rule')
        self.assertEqual(rule.get_attribute('data-rule'), str(acts[reduce_at][4]))
        handle = self.js("return [...document.querySelectorAll('#step-handle > .cell')].map(c => c.textContent)")
        self.assertEqual(len(handle), sum(data['forest']['steps'][reduce_at]))
        # The forest joins the handle's trees under the rule's left side (traces of moderate length).
        if len(acts) <= 50000:
            lhs = next(r['lhs'] for r in data['grammar']['rules'] if r['number'] == acts[reduce_at][4])
            tree = self.js("""const n = document.querySelector('#step-forest .tree-node.new'), ul = n && n.nextElementSibling;
                return n ? [Number(n.dataset.code), ul ? ul.children.length : 0] : null;""")
            self.assertEqual(tree, [lhs, len(handle)])
        for button, expect in (('step-forward', reduce_at + 2), ('step-back', reduce_at + 1),
                               ('step-first', 1), ('step-last', len(acts))):
            self.click(self.d.find_element(By.ID, button))
            self.assertEqual(step(), expect, button)
            self.assertEqual(stack_shown(), replay(acts, expect)[-MAXCELLS:], button)
        # The trace table row of the current step is marked and drawn with that stack.
        row = self.d.find_element(By.CSS_SELECTOR, '.vlist[data-list="trace"] .row.cur')
        self.assertEqual(row.get_attribute('data-index'), str(len(acts) - 1))
        self.click(self.d.find_element(By.ID, 'step-play'))  # at the end, play starts over
        WebDriverWait(self.d, 5).until(lambda d: step() > 1)
        self.click(self.d.find_element(By.ID, 'step-play'))
        n = step()
        self.assertEqual(stack_shown(), replay(acts, n)[-MAXCELLS:])

    def check_matrix_cell_explains_its_value(self, data, _text):
        why = {(r, c): reasons for r, c, reasons in data['why']}
        for value in (100, 30, -10, 130, 90):
            cell = next(((r, c) for (r, c) in why if data['matrix'][r][c] == value), None)
            if cell is None:
                continue
            reasons = why[cell]
            td = self.d.find_element(By.CSS_SELECTOR, '#matrix td[data-row="%d"][data-col="%d"]' % cell)
            self.click(td)
            panel = self.d.find_element(By.ID, 'cell-why')
            self.assertEqual(panel.get_attribute('data-row'), str(cell[0]))
            for x in reasons:
                if 'rule' in x:
                    item = panel.find_element(By.CSS_SELECTOR, 'li[data-kind="%s"][data-rule="%d"]' % (x['kind'], x['rule']))
                    self.assertIn('rule %d' % x['rule'], item.text)
                    if 'nt' in x:
                        self.assertIn(next(s['name'] for s in data['symbols'] if s['code'] == x['nt']), item.text)
            kinds = {x['kind'] for x in reasons}
            if value == 130:
                self.assertTrue({'equal', 'less'} <= kinds)
                self.assertTrue(panel.find_elements(By.CSS_SELECTOR, 'li[data-kind="ltr"]'))
                self.assertIn('conflict', panel.text)
            self.click(td)  # unpin
        # On a small screen the explanation of a cell stays in view beside or over the matrix.
        self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 1024, 'height': 768, 'deviceScaleFactor': 1, 'mobile': False})
        try:
            td = self.find('#matrix td[data-row="20"][data-col="20"]')
            self.click(td)
            self.assertEqual(self.find('#cell-why').get_attribute('data-row'), '20')
            inview = lambda e: self.js("""const r = arguments[0].getBoundingClientRect();
                return r.top < innerHeight && r.bottom > 0 && r.left < innerWidth;""", e)
            self.assertTrue(inview(td) and inview(self.find('#cell-why')))
            self.click(td)
        finally:
            self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': 1400, 'height': 1000, 'deviceScaleFactor': 1, 'mobile': False})

    def check_assembly_listings(self, data, _text):
        if not data['asm']['lines'] or len(data['asm']['lines']) > FULL:
            return
        texts = lambda: self.js("""return [...document.querySelectorAll('.vlist[data-list="asm"] .rows .row code')].map(c => c.textContent);""")
        self.assertEqual(texts(), [l[0] or ' ' for l in data['asm']['lines']])
        self.click(self.d.find_element(By.ID, 'asm-interleaved'))
        self.assertEqual(texts(), [t or ' ' for t in interleave(data)])
        self.click(self.d.find_element(By.ID, 'asm-plain'))

    # ---- pages of a run with a pass-1 error ----
    def check_error_step_and_line_are_marked(self, data, _text):
        acts = data['trace']['actions']
        at = next((i for i, a in enumerate(acts) if a[3].startswith('Error')), None)
        if at is None:
            return
        message = next(m for m in data['outcome']['messages'] if m['pass'] == 1)
        self.assertEqual(self.d.find_element(By.ID, 'verdict').get_attribute('data-translated'), 'false')
        src = self.d.find_element(By.CSS_SELECTOR, '.vlist[data-list="source"] .row[data-line="%d"]' % message['line'])
        self.assertIn('msg', src.get_attribute('class'))
        self.click(self.d.find_element(By.ID, 'step-error'))
        view = self.d.find_element(By.ID, 'stepper')
        self.assertEqual(view.get_attribute('data-step'), str(at + 1))
        self.assertIn('is-error', view.get_attribute('class'))
        self.assertIn(message['text'], self.d.find_element(By.ID, 'step-error-text').text)
        self.assertEqual(self.d.find_element(By.ID, 'step-line').text, str(message['line']))
        row = self.d.find_element(By.CSS_SELECTOR, '.vlist[data-list="trace"] .row[data-index="%d"]' % at)
        self.assertIn('err', row.get_attribute('class').split())
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(message['line']))
        link = self.d.find_element(By.CSS_SELECTOR, '#messages li[data-line="%d"] a' % message['line'])
        self.click(self.find('.vlist[data-list="source"] .row[data-line="1"]'))
        self.click(link)
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(message['line']))
        self.assertTrue(self.d.find_elements(By.ID, 'no-asm') or data['asm']['lines'])

    # ---- pages whose lists were cut ----
    def check_cut_page_says_what_it_left_out_and_stays_small(self, data, _text):
        parts = [('trace', 'actions'), ('postfix', 'entries'), ('asm', 'lines')]
        if not any(data[p]['cut'] for p, _ in parts):
            return
        notes = {e.get_attribute('data-cut'): e.text
                 for e in self.d.find_elements(By.CSS_SELECTOR, '#pass1 .cut-note, #pass2 .cut-note, #assembly .cut-note')}
        self.assertEqual(len(notes), sum(1 for p, _ in parts if data[p]['cut']))
        for (p, key), text in zip([x for x in parts if data[x[0]]['cut']], notes.values()):
            self.assertIn('{:,}'.format(data[p]['total']), text)
            self.assertIn('{:,}'.format(len(data[p][key])), text)
            self.assertIn(data['limits']['note'], text)
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '#outcome .cut-note'))
        # Long lists keep only a window of rows in the page, wherever they are scrolled to.
        for name, count in (('trace', len(data['trace']['actions'])), ('stream', len(data['lexemes']['stream']))):
            if count <= FULL:
                continue  # drawn whole
            self.assertLess(len(self.rendered(name)), 300)
            self.js("""const b = document.querySelector('.vlist[data-list="' + arguments[0] + '"]'); b.scrollTop = b.scrollHeight;""", name)
            WebDriverWait(self.d, 5).until(lambda d: self.rendered(name)[-1][0] == count - 1)
            self.assertLess(len(self.rendered(name)), 300)
        self.assertEqual(browser.severe(self.d), [])


    # ---- what the page explains ----
    def check_stepper_opens_at_the_error(self, data, _text):
        at, _ = error_step(data)
        self.assertIsNotNone(at)
        view = self.find('#stepper')
        self.assertEqual(view.get_attribute('data-step'), str(at + 1))  # as loaded
        self.click(self.find('#step-first'))
        self.click(self.find('#messages li[data-step] .step-link'))
        self.assertEqual(view.get_attribute('data-step'), str(at + 1))
        self.assertTrue(self.js("const r = arguments[0].getBoundingClientRect(); return r.top >= 0 && r.top < innerHeight;", view))

    def check_errors_explained_with_their_token(self, data, _text):
        # Every message of a pass keeps its text and gains a sentence; the pass-1 error and the bad
        # characters show the token they are about, in the Outcome and in the source.
        names = {s['code']: s['name'] for s in data['symbols']}
        items = self.d.find_elements(By.CSS_SELECTOR, '#messages > li')
        for k, (m, li) in enumerate(zip(data['outcome']['messages'], items)):
            self.assertEqual(li.find_element(By.CLASS_NAME, 'text').text, m['text'])
            if m['pass'] == 0:
                continue
            why = li.find_element(By.CSS_SELECTOR, '.explain .why').text
            self.assertTrue(why)
            fact = data['facts']['messages'][k]
            if fact and fact.get('accepted') is not None:
                # Every lexeme pass 2 would have taken there, and what it was reading.
                for c in fact['accepted']:
                    word = {309: 'an identifier', 308: 'a number', -1: 'the end'}.get(c, names.get(c))
                    self.assertIn(word, why.split(' here, but found')[0], m['text'])
                for r in fact['within']:
                    self.assertIn('line %d' % r['line'], why)
        at, mark = error_step(data)
        marks = data['scan']['marks']
        wanted = [(mark, 'pass 1')] if mark is not None else []
        wanted += [(i, 'bad') for i, m in enumerate(marks) if m[0] == 0]
        for i, kind in wanted:
            code, line, column, length, _ = marks[i]
            token = mark_text(data, i)
            li = self.find('#messages > li[data-mark="%d"]' % i)
            snip = li.find_element(By.CSS_SELECTOR, 'pre.snippet')
            self.assertEqual(snip.get_attribute('data-column'), str(column))
            self.assertEqual(snip.find_element(By.CSS_SELECTOR, 'mark.tok').text, token)
            self.assertIn(token, li.find_element(By.CSS_SELECTOR, '.why').text)
            # The caret stands under the token.
            caret = snip.find_element(By.CLASS_NAME, 'caret').get_attribute('textContent')
            self.assertEqual(caret, ' ' * (column - 1) + '^' * length)
            row = self.find('.vlist[data-list="source"] .row[data-line="%d"]' % line)
            shown = [e.text for e in row.find_elements(By.CSS_SELECTOR, 'mark.tok' + ('.bad' if kind == 'bad' else ''))]
            self.assertIn(token, shown)
        if at is not None:
            text = self.find('#messages > li[data-step] .why').text
            error = data['trace']['actions'][at][3]
            if error == 'Error2':  # the two stacked cells with no relation, where the search stopped
                stack = replay(data['trace']['actions'], at)
                stop = search_row(data, step_row(data, at)['search'])['stop']
                self.assertIn('%s right below %s' % (names[stack[stop - 1]], names[stack[stop]]), text)
            if error == 'Error3' and marks[0][0] != 35:
                self.assertIn('does not start with #', text)

    def check_warnings_beside_the_verdict(self, data, _text):
        # A translated text that is no whole program: never a plain "Translated" without its
        # warnings, each with its reason and line.
        verdict = self.find('#verdict')
        self.assertEqual(verdict.get_attribute('data-translated'), 'true')
        self.assertIn('warn', verdict.get_attribute('class').split())
        self.assertIn('not a whole program', verdict.text)
        ws = data['outcome']['warnings']
        self.assertEqual([(w['kind'], w['line']) for w in ws], [('nohash', 1), ('undefinedcall', 2)])
        items = self.d.find_elements(By.CSS_SELECTOR, '#warnings > li')
        self.assertEqual([(li.get_attribute('data-kind'), int(li.get_attribute('data-line'))) for li in items],
                         [(w['kind'], w['line']) for w in ws])
        self.assertIn('f', items[1].text)
        self.assertIn('line 2', items[1].text)
        self.assertEqual([w['kind'] for w in self.js('return window.ctransWarnings()')], ['nohash', 'undefinedcall'])

    def stack_rels(self):
        return self.js("""return [...document.querySelectorAll('#stepper-stack > .rel')].map(r => Number(r.dataset.value))""")

    def check_stepper_shows_the_whole_why(self, data, _text):
        # Between neighbouring stack cells their relation; at a reduce the search for the handle on
        # the stack before it, the handle bracketed; at a conflict the settlement; as the data says.
        acts, F = data['trace']['actions'], data['facts']
        def rels_after(n):
            r = []
            for k, a in enumerate(acts[:n]):
                del r[a[5]:]
                r.extend(step_row(data, k)['rels'])
            return r
        for i in (10, 40):
            self.go_to_step(i)
            self.assertEqual(self.stack_rels(), rels_after(i + 1)[1:])
        reduce = next(i for i, a in enumerate(acts) if a[3] == 'reduce' and step_row(data, i)['search'] >= 0
                      and search_row(data, step_row(data, i)['search'])['npassed'] > 1)
        self.go_to_step(reduce)
        s = search_row(data, step_row(data, reduce)['search'])
        before = replay(acts, reduce)
        box = self.find('#step-search')
        self.assertEqual([int(box.get_attribute('data-' + k)) for k in ('from', 'stop', 'start', 'end')],
                         [len(before) - 1, s['stop'], s['start'], s['end']])
        self.assertEqual(box.get_attribute('data-stopped'), s['how'].split('-')[0])
        names = {x['code']: x['name'] for x in data['symbols']}
        self.assertEqual(self.js("""return [...document.querySelectorAll('#step-bracket > .cell')].map(c => Number(c.dataset.code))"""),
                         before[s['start']:s['end'] + 1])
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-search p.passed')),
                         sum(1 for k in range(s['passed'], s['passed'] + s['npassed']) if F['settlements'][k][2] != 'ltr'))
        self.assertIn(names[before[s['stop']]], box.text)
        for how in ('assign', 'rtr'):
            k = next(i for i in range(len(acts)) if step_row(data, i)['settle'] >= 0
                     and F['settlements'][step_row(data, i)['settle']][2] == how)
            self.go_to_step(k)
            self.assertEqual(self.find('#step-settle').get_attribute('data-how'), how)

    def check_pass1_first_screen_at_1024x768(self, data, _text):
        # On a small screen the stack, the search for the handle and the forest stand on the first
        # screen of pass 1.
        size = lambda w, h: self.d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                                   {'width': w, 'height': h, 'deviceScaleFactor': 1, 'mobile': False})
        size(1024, 768)
        try:
            acts, F = data['trace']['actions'], data['facts']
            self.go_to_step(next(i for i, a in enumerate(acts) if a[3] == 'reduce' and i > 20))
            self.find('nav a[href="#pass1"]').click()
            for part in ('stepper-stack', 'step-search', 'step-forest'):
                top = self.js('return document.getElementById(arguments[0]).getBoundingClientRect().top', part)
                self.assertTrue(0 <= top <= 768 - 60, '%s at %s' % (part, top))
        finally:
            size(1400, 1000)

    def check_print_lays_out_for_paper(self, data, _text):
        # On paper: no list header over rows, each long list cut with a note, the matrix on a page
        # of its own.
        self.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        self.js("window.dispatchEvent(new Event('beforeprint'))")
        try:
            lists = self.js("""return [...document.querySelectorAll('.vlist')].map(b => [b.dataset.list,
                b.querySelectorAll('.rows .row').length, getComputedStyle(b.querySelector('.row.head')).position,
                Boolean(b.nextElementSibling && b.nextElementSibling.classList.contains('print-note'))])""")
            self.assertTrue(any(cut for _, _, _, cut in lists))
            for name, rows, head, cut in lists:
                self.assertLessEqual(rows, 80, name)
                self.assertEqual(head, 'static', name)
                if rows == 80:
                    self.assertTrue(cut, name)
            self.assertEqual(self.js("return getComputedStyle(document.getElementById('relations')).breakBefore"), 'page')
        finally:
            self.js("window.dispatchEvent(new Event('afterprint'))")
            self.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})

    def check_stepper_names_the_error_cells(self, data, _text):
        at, _ = error_step(data)
        self.go_to_step(at)
        s = search_row(data, step_row(data, at)['search'])
        self.assertEqual(self.find('#step-search').get_attribute('data-stopped'), 'none')
        self.assertEqual(self.js("""return [...document.querySelectorAll('#stepper-stack .cell.err-cell')].map(c => Number(c.dataset.index))"""),
                         [s['stop'] - 1, s['stop']])

    def go_to_step(self, i):
        box = self.d.find_element(By.ID, 'step-input')
        box.clear(); box.send_keys(str(i + 1))
        self.click(self.d.find_element(By.ID, 'step-go'))

    def check_forest_shows_what_pass1_built(self, data, _text):
        # The forest of the data drawn: a tree per stack cell, the cells a reduce dropped and the one
        # put back, each with its note, and the handle of a call's only argument without its ")".
        acts, steps = data['trace']['actions'], data['forest']['steps']
        notes = dict((s, k) for s, k in data['forest']['notes'])
        restore = next(i for i, a in enumerate(acts) if a[3] == 'restore')
        self.go_to_step(restore - 1)
        kids, dropped = steps[restore - 1]
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-handle > .cell.dropped')), dropped)
        self.assertTrue(self.find('#step-reduce-note').text)
        self.go_to_step(restore)
        self.assertEqual(notes[restore], 'restored')
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .tree-node[data-note="restored"]')), 1)
        put = self.find('#step-forest .tree-node.dropped[data-note="putback"]')
        self.assertEqual(self.js('return arguments[0].parentElement.querySelector("ul")', put), None)
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .forest-notes > li')),
                         len(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .tree-node[data-note]')))
        only = [s for s, k in notes.items() if k == 'onlyarg']
        if only:
            self.go_to_step(only[0])
            self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-handle > .cell')), 1)
            self.assertIn(')', self.find('#step-reduce-note').text)
            self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .tree-node.new[data-note="onlyarg"]'))
        self.go_to_step(len(acts) - 1)
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .forest-tree')), len(replay(acts, len(acts))))
        # Where a tree fits the box it is drawn as one.
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '#step-forest .forest-tree:not(.outline)'))

    def check_bad_character_is_what_pass1_read(self, data, _text):
        # Where pass 1 stopped at a bad character, its input there is the lexeme before it again, and
        # the page says so with the caret under the character, never naming the character as an
        # identifier.
        names = {s['code']: s['name'] for s in data['symbols']}
        at, mark = error_step(data)
        bad = {b[0]: b for b in data['badchars']}
        self.assertIn(mark, bad)
        char = mark_text(data, mark)
        self.assertEqual(data['trace']['actions'][at][1], bad[mark][1])
        why = self.find('#messages > li[data-step] .why').text
        self.assertIn(char, why)
        self.assertNotIn('identifier ' + char, why)
        self.assertNotIn('identifier ' + mark_text(data, mark + 1), why)
        self.go_to_step(at)
        self.assertIn(char, self.find('#step-in').text)
        self.assertEqual(self.find('#step-ahead code.lx').get_attribute('data-mark'), str(mark))
        self.assertEqual(self.find('#step-in').text.split()[0], names[bad[mark][1]])

    def check_stream_goes_past_where_pass2_stopped(self, data, _text):
        # The stream lists the whole scan: the rows past pass 2's last lexeme are marked unread,
        # and both the stream and pass 2's section say where it stopped.
        scan = data['scan']
        self.assertLess(scan['stop'], scan['total'])
        rows = self.js("""return [...document.querySelectorAll('.vlist[data-list="stream"] .rows .row')]
            .map(r => [Number(r.dataset.index), r.className]);""")
        self.assertEqual([i for i, _ in rows], list(range(scan['total'])))
        self.assertGreater(len(rows), len(data['lexemes']['stream']) - len(data['triads']))
        for i, cls in rows:
            self.assertEqual('unread' in cls.split(), i >= scan['stop'] and scan['marks'][i][0] != 0, 'row %d' % i)
        self.assertEqual(self.find('#stream-stop').get_attribute('data-stop'), str(scan['stop']))
        last = max(i for i, m in enumerate(scan['marks'][:scan['stop']]) if m[4] >= 0)
        self.assertIn(mark_text(data, last), self.find('#pass2-stop').text)
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '#pass2 .pass2-message'))
        # A pass-2 message in the Outcome links to where pass 2 stopped.
        self.click(self.find('#messages .pass2-link'))
        self.assertTrue(self.js("const r = arguments[0].getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight;",
                                self.find('#pass2-stop')))

    def check_keyboard_reaches_every_part(self, data, _text):
        # Before anything is selected the arrow keys leave the page alone.
        self.js('document.activeElement.blur(); window.scrollTo(0, 0)')
        ActionChains(self.d).send_keys(Keys.ARROW_DOWN).perform()
        self.assertIsNone(self.js('return document.body.dataset.selectedLine || null'))
        # Tab reaches the source list, a matrix cell and the trace.
        reached = set()
        for _ in range(120):
            ActionChains(self.d).send_keys(Keys.TAB).perform()
            reached.add(self.js("""const e = document.activeElement;
                return e.matches('.vlist') ? e.dataset.list : e.matches('#matrix td') ? 'cell' : e.id || e.tagName;"""))
            if {'source', 'cell', 'trace'} <= reached:
                break
        self.assertTrue({'source', 'cell', 'trace'} <= reached, reached)
        # The focused cell is explained, and the arrow keys move it.
        cell = self.find('#matrix td[tabindex="0"]')
        cell.send_keys(Keys.ARROW_RIGHT)
        col = self.js("return document.activeElement.dataset.col")
        self.assertEqual(col, str(int(cell.get_attribute('data-col')) + 1))
        self.assertEqual(self.find('#cell-why').get_attribute('data-col'), col)
        # In the trace, Home, End and PageUp step the stepper.
        n = len(data['trace']['actions'])
        self.find('.vlist[data-list="trace"]').send_keys(Keys.HOME)
        self.assertEqual(self.find('#stepper').get_attribute('data-step'), '1')
        for key, step in ((Keys.END, n), (Keys.PAGE_UP, n - 10), (Keys.ARROW_DOWN, n - 9)):
            ActionChains(self.d).send_keys(key).perform()
            self.assertEqual(self.find('#stepper').get_attribute('data-step'), str(step))

    def check_search_and_go_to(self, data, _text):
        box = self.find('#search')
        def ask(text):
            self.js('window.scrollTo(0, 0)')
            box.clear(); box.send_keys(text + Keys.ENTER)
        lines = data['source']['lines']
        # Text found in a line of the source, also in rows the long lists keep out of the page.
        n = len(lines) - 2
        needle = lines[n].strip()
        ask(needle)
        hit = self.find('#search-results li[data-kind="source"] button')
        self.click(hit)
        self.assertEqual(self.js('return document.body.dataset.selectedLine'),
                         str(next(k + 1 for k, l in enumerate(lines) if needle in l)))
        ask('line %d' % (n + 1))
        self.assertEqual(self.js('return document.body.dataset.selectedLine'), str(n + 1))
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="source"] .row.hl[data-index="%d"]' % n))
        # What it went to is marked, and both panes moved: the source to the line, the other to
        # rows that line gave.
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="source"] .row.found[data-index="%d"]' % n))
        self.assertTrue(self.js("""return [...document.querySelectorAll('.vlist:not([data-list="source"]) .row[data-line="' + arguments[0] + '"]')]
            .some(r => { const b = r.getBoundingClientRect(); return b.height && b.top >= 0 && b.bottom <= innerHeight; });""", n + 1))
        steps = len(data['trace']['actions'])
        ask('step %d' % (steps - 1))
        self.assertEqual(self.find('#stepper').get_attribute('data-step'), str(steps - 1))
        entries = len(data['postfix']['entries'])
        ask('entry %d' % entries)
        self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="postfix"] .row.found[data-index="%d"]' % (entries - 1)))
        line = data['postfix']['entries'][entries - 1][2]
        if line:
            self.assertTrue(self.d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="source"] .row.found[data-line="%d"]' % line))
        ask('step %d' % (steps + 1))
        self.assertIn('No step', self.find('#search-found').text)


if __name__ == '__main__':
    PAGES[:] = [os.path.abspath(a) for a in sys.argv[1:] if not a.startswith('-')]
    if not PAGES:
        raise SystemExit('usage: test_page.py PAGE.html ...')
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith('-')], verbosity=2)
