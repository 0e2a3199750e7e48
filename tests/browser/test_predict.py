#!/usr/bin/python3
# Predict mode and the exercise page in headless Chromium: test_predict.py PLAIN.html EXERCISE.html
# ERROR.html [MORE.html...]: PLAIN a translated run's page (opened with #predict), EXERCISE the page
# of a run with an input written with --exercise, ERROR a page whose pass 1 stops at an error, MORE
# pages whose pass 1 is checked step kind by step kind. Every expected answer and reason is read
# from the page's own embedded data.
import json, os, re, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

PAGES = {}


def page_data(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    m = re.search(r'<script id="ctrans-data" type="application/json">(.*?)</script>', text, re.S)
    return json.loads(m.group(1))


def relation_kind(data, v):
    """The answer a matrix value is: none, less, equal, greater or conflict."""
    name = next(x['name'] for x in data['relations']['values'] if x['value'] == v)
    return 'conflict' if ' and ' in name else name


def action_kind(a):
    return a[3] if a[3] in ('shift', 'reduce') else 'error' if a[3].startswith('Error') else None


def ref_name(data, table, index):
    """What a lexeme or postfix reference names (report/DATA.md)."""
    L = data['lexemes']
    if table == 0:
        return 'jump target %d' % index
    if table == 1:
        return L['keywords'][index - 300 if index >= 300 else index]
    if table == 2:
        name = L['delimiters'][index]['name']
        return data['ops'].get(name, name)
    if table == 3:
        return L['identifiers'][index]['name']
    if table == 4:
        return str(L['numbers'][index])
    return 'receives ' + L['identifiers'][index]['name']


def stream_text(data, pos):
    e = data['lexemes']['stream'][pos]
    return ref_name(data, e[0], e[1])


def triad_text(data, t, swap=False):
    l, r = (t[3], t[1]) if swap else (t[1], t[3])
    return '%s = %s %s %s' % (stream_text(data, t[0]), stream_text(data, l), stream_text(data, t[2]), stream_text(data, r))


ASKED = ('label', 'assign', 'triad', 'jump', 'scan', 'ret', 'compare', 'print', 'fun', 'call', 'funend', 'start')
with open(os.path.join(HERE, '..', '..', 'report', 'lang', 'en.json'), encoding='utf-8') as f:
    EN = json.load(f)


def asm_groups(data):
    """The asm groups predict mode asks: [form, at, first line, end line]."""
    A = data['asm']
    return [[A['forms'][f], at, first, first + count] for first, count, f, at in A['groups'] if A['forms'][f] in ASKED]


def asm_what(data, g):
    """What the page says a group is written for."""
    form, at = g[0], g[1]
    P = data['postfix']['entries']
    name = lambda i: ref_name(data, P[i][0], P[i][1])
    if form == 'triad':
        return EN['predict3.triad'].replace('{triad}', '%s = %s %s %s' % (name(at), name(at + 2), name(at + 3), name(at + 4)))
    if form == 'label':
        return EN['predict3.label.end'] if at >= data['postfix']['total'] else EN['predict3.label'].replace('{number}', str(at + 1))
    what = EN['predict3.form.' + form].replace('{entry}', name(at))
    return EN['predict3.entry'].replace('{number}', str(at + 1)).replace('{what}', what)


def pass1_answers(data, i):
    """The parts asked before step i and their answers, in order (None: nothing asked)."""
    a, row = data['trace']['actions'][i], data['facts']['steps'][i]
    if a[2] is None or a[1] is None or not row[0] or not action_kind(a):
        return None
    parts = [('relation', relation_kind(data, a[2])), ('action', action_kind(a))]
    if a[3] == 'reduce':
        n = len(a[6])
        search = row[2 + n] if len(row) > 2 + n else -1
        if search >= 0:
            parts.append(('handle', str(data['facts']['searches'][search][1])))
        parts.append(('rule', str(a[4])))
    return parts


class PredictTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = browser.start()

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)

    def open(self, name, fragment=''):
        self.d.get('file://' + PAGES[name] + fragment)
        if fragment:
            self.d.refresh()  # a fragment alone does not load the page again
        for _ in range(200):
            if self.js('return document.body.dataset.ready') == '1':
                break
        self.assertEqual(self.js('return document.body.dataset.ready'), '1')
        self.assertEqual(browser.severe(self.d), [])
        return page_data(PAGES[name])

    def tearDown(self):
        self.assertEqual(browser.severe(self.d), [])

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def panel(self, section):
        return self.js("""const p = document.getElementById('predict-' + arguments[0] + '-panel');
            const s = p.querySelector('.predict-score');
            return { state: p.dataset.state, part: p.dataset.part, text: p.innerText, why: p.querySelector('.predict-why').innerText,
                     tried: Number(s.dataset.tried), right: Number(s.dataset.right),
                     values: [...p.querySelectorAll('.predict-choice')].map(b => b.dataset.value) };""", section)

    def choose(self, section, value):
        self.js("""document.querySelector('#predict-' + arguments[0] + '-panel .predict-choice[data-value="' + CSS.escape(arguments[1]) + '"]').click()""",
                section, value)

    def click(self, css):
        self.js('document.querySelector(arguments[0]).click()', css)

    def step(self, css='#stepper'):
        return int(self.d.find_element(By.CSS_SELECTOR, css).get_attribute('data-step'))

    def clear_scores(self):
        self.js("localStorage.removeItem('ctrans.predict.scores')")

    # Pass 1: every step up to the 40th predicted; a wrong answer to some part of every third
    # question keeps the step and explains it from the data; the score counts, and a reload keeps it.
    def test_pass1_predicts_explains_and_counts(self):
        data = self.open('plain', '#predict')
        self.clear_scores()
        data = self.open('plain', '#predict')
        acts, symbols = data['trace']['actions'], {s['code']: s['name'] for s in data['symbols']}
        tried = right = 0
        seen = set()
        for i in range(1, min(40, len(acts))):
            self.click('#step-forward')
            parts = pass1_answers(data, i)
            if parts is None:
                self.assertEqual(self.step(), i + 1)
                continue
            self.assertEqual(self.step(), i, 'the step waits for the prediction')
            wrong_at = (i % 3 == 0) and (len(parts) - 1 if len(parts) > 2 and i % 2 else 0)
            clean = True
            for k, (name, answer) in enumerate(parts):
                p = self.panel('pass1')
                self.assertEqual((p['state'], p['part']), ('asking', name), i)
                if k == 0 and data['trace']['actions'][i][1] == data['codes']['identifier']:
                    # The input is named with its lexeme's own text.
                    taken = sum(1 for x in acts[:i] if x[3] in ('push', 'shift'))
                    m = data['scan']['marks'][taken]
                    line = data['source']['lines'][m[1] - 1]
                    self.assertIn('identifier %s.' % line[m[2] - 1:m[2] - 1 + m[3]], p['text'].split('\n')[0])
                    seen.add('lexeme')
                self.assertIn(answer, p['values'])
                if wrong_at is not False and k == wrong_at:
                    wrong = next(v for v in p['values'] if v != answer)
                    self.choose('pass1', wrong)
                    p = self.panel('pass1')
                    self.assertEqual(p['state'], 'wrong')
                    self.assertEqual(self.step(), i, 'a wrong answer keeps the step')
                    self.check_pass1_why(data, i, name, wrong, p['why'], symbols)
                    seen.add(name)
                    clean = False
                self.choose('pass1', answer)
            self.assertEqual(self.step(), i + 1, 'a right answer shows the step')
            tried, right = tried + 1, right + clean
            p = self.panel('pass1')
            self.assertEqual((p['state'], p['tried'], p['right']), ('right' if clean else 'revealed', tried, right))
        self.assertTrue({'relation', 'rule', 'lexeme'} <= seen, seen)
        # Stepping back and forth again asks nothing more; the trace shows the steps so far only.
        self.click('#step-back')
        self.click('#step-forward')
        self.assertEqual(self.panel('pass1')['state'], 'idle')
        cur = self.step()
        self.assertEqual(self.js("""return [...document.querySelectorAll('.vlist[data-list="trace"] .row[data-index]')]
            .filter(r => Number(r.dataset.index) >= arguments[0] && r.children[5].textContent !== '').length""", cur), 0)
        # The score survives a reload, kept by the source text.
        self.open('plain', '#predict')
        p = self.panel('pass1')
        self.assertEqual((p['tried'], p['right']), (tried, right))
        stored = json.loads(self.js("return localStorage.getItem('ctrans.predict.scores')"))
        self.assertEqual(len(stored['sources']), 1)
        # Without #predict the stepper steps as it always did, and says it never asked.
        self.open('plain')
        self.assertEqual(self.js("return document.getElementById('predict-pass1').getAttribute('aria-pressed')"), 'false')
        self.click('#step-forward')
        self.click('#step-forward')
        self.assertEqual(self.step(), 3)

    def check_pass1_why(self, data, i, part, wrong, why, symbols):
        a, top = data['trace']['actions'][i], data['facts']['steps'][i][0]
        if part == 'relation':
            # The cell read and each of its reasons' rules.
            self.assertIn('(%s, %s)' % (symbols[top], symbols[a[1]]), why)
            r = next(k for k, s in enumerate(data['symbols']) if s['code'] == top)
            c = next(k for k, s in enumerate(data['symbols']) if s['code'] == a[1])
            for w in next((x[2] for x in data['why'] if x[0] == r and x[1] == c), []):
                if 'rule' in w:
                    self.assertIn('rule %d' % w['rule'], why)
        elif part == 'rule':
            rule = next(r for r in data['grammar']['rules'] if r['number'] == int(wrong))
            self.assertIn('rule %s' % wrong, why)
            self.assertIn(' '.join(symbols.get(c, str(c)) for c in rule['rhs']), why)
        elif part == 'handle':
            self.assertTrue(why)
        else:
            self.assertTrue(why)

    # On a table of pages: for the first step of each kind (its relation and its action), a wrong
    # action is explained by what the relation means, by how the conflict was settled, or by what
    # the search for the handle met; never by another action than the step's.
    def test_pass1_action_explained_on_every_kind_of_step(self):
        kinds = set()
        for name in ['plain', 'error'] + sorted(k for k in PAGES if k.startswith('more')):
            data = self.open(name, '#predict')
            acts, F = data['trace']['actions'], data['facts']
            firsts = {}
            for i in range(1, len(acts)):
                parts = pass1_answers(data, i)
                if parts:
                    firsts.setdefault((parts[0][1], parts[1][1]), i)
            for (kind, act), i in sorted(firsts.items(), key=lambda x: x[1]):
                self.open(name, '#predict')
                self.js("document.getElementById('step-input').value = arguments[0]", str(i))
                self.click('#step-go')
                self.click('#step-forward')
                self.choose('pass1', kind)
                self.choose('pass1', next(v for v in ('shift', 'reduce', 'error') if v != act))
                p = self.panel('pass1')
                self.assertEqual((p['state'], p['part'], self.step()), ('wrong', 'action', i), (name, i))
                why = p['why']
                row = F['steps'][i]
                n = len(acts[i][6])
                settle = row[1 + n] if len(row) > 1 + n else -1
                how = self.js("const s = document.querySelector('#predict-pass1-panel .settle-note'); return s ? s.dataset.how : null")
                self.assertEqual(how, F['settlements'][settle][2] if settle >= 0 else None, (name, i))
                if kind == 'conflict':
                    self.assertIn('more than one relation', why)
                elif act == 'error' and kind == 'greater':
                    self.assertIn('search fails with %s' % acts[i][3], why)
                else:
                    self.assertIn({'shift': 'a shift', 'reduce': 'a reduce', 'error': 'Error1'}[act], why, (name, i, kind))
                    for other in {'shift', 'reduce'} - {act}:
                        self.assertNotIn('a ' + other + '.', why)
                kinds.add((kind, act))
        self.assertTrue({('less', 'shift'), ('equal', 'shift'), ('greater', 'reduce'), ('conflict', 'shift'),
                         ('conflict', 'reduce'), ('none', 'error')} <= kinds, kinds)

    # A wrong start of the handle is explained by where the search went: past the cells above its
    # stop, never below it, and at its stop when the handle was moved from there (a call's first
    # argument); on the first reduce of each way a search ends that reads the matrix.
    def test_pass1_handle_explained_by_the_search(self):
        seen = set()
        for name in ['plain'] + sorted(k for k in PAGES if k.startswith('more')):
            data = self.open(name, '#predict')
            acts, F = data['trace']['actions'], data['facts']
            firsts = {}
            for i in range(1, len(acts)):
                parts = pass1_answers(data, i)
                if parts and len(parts) > 2 and parts[2][0] == 'handle':
                    n = len(acts[i][6])
                    firsts.setdefault(F['searches'][F['steps'][i][2 + n]][3], i)
            for how, i in sorted(firsts.items(), key=lambda x: x[1]):
                stop, start = F['searches'][F['steps'][i][2 + len(acts[i][6])]][:2]
                self.open(name, '#predict')
                self.js("document.getElementById('step-input').value = arguments[0]", str(i))
                self.click('#step-go')
                self.click('#step-forward')
                parts = pass1_answers(data, i)
                self.choose('pass1', parts[0][1])
                self.choose('pass1', parts[1][1])
                offered = [int(v) for v in self.panel('pass1')['values']]
                for j in offered:
                    if j == start:
                        continue
                    self.choose('pass1', str(j))
                    why = self.panel('pass1')['why']
                    expect = 'goes on down past' if j > stop else 'does stop at' if j == stop else 'does not reach down'
                    self.assertIn(expect, why, (name, i, how, j, stop, start))
                    if how.endswith('block') or how.endswith('firstarg'):
                        self.assertIn('Here', why)
                    seen.add((how, expect))
        self.assertTrue({('less', 'does not reach down'), ('ltr', 'goes on down past'), ('ltr-firstarg', 'does stop at')} <= seen, seen)

    # Pass 1 at an error: the action to predict is the error, and the stepper then shows it.
    def test_pass1_predicts_an_error(self):
        data = self.open('error', '#predict')
        acts = data['trace']['actions']
        at = next(i for i, a in enumerate(acts) if a[3].startswith('Error'))
        self.assertEqual(self.step(), 1, 'in predict mode the stepper opens at its start, not at the error')
        error_button = self.d.find_element(By.ID, 'step-error')
        self.assertFalse(error_button.is_displayed(), 'nor does it tell where the error is')
        self.click('#predict-pass1')
        self.assertTrue(error_button.is_displayed())
        self.click('#predict-pass1')
        self.js('document.querySelector("#step-input").value = arguments[0]', str(at))
        self.click('#step-go')
        self.assertEqual(self.step(), at)
        self.click('#step-forward')
        for name, answer in pass1_answers(data, at):
            self.assertEqual(self.panel('pass1')['part'], name)
            self.choose('pass1', answer)
        self.assertEqual(self.step(), at + 1)
        self.assertIn('is-error', self.d.find_element(By.ID, 'stepper').get_attribute('class'))

    # Pass 2: the stream entry by entry, then the triads of each line; the rows not predicted
    # are blank; a wrong entry says where it really stands, a swapped triad the operand order.
    def test_pass2_entries_and_triads(self):
        data = self.open('plain', '#predict')
        P, TR = data['postfix']['entries'], data['triads']
        self.assertEqual(self.blank_rows('postfix'), len(P))
        entries = triads = 0
        checked_entry = checked_triad = False
        while triads < min(2, len(TR)):
            self.click('#pass2-next')
            p = self.panel('pass2')
            self.assertEqual(p['state'], 'asking')
            if p['part'] == 'entry':
                answer = ref_name(data, *P[entries][:2])
                if not checked_entry and any(v != answer for v in p['values']):
                    wrong = next(v for v in p['values'] if v != answer)
                    self.choose('pass2', wrong)
                    where = next((k for k in range(entries + 1, len(P)) if ref_name(data, *P[k][:2]) == wrong), None)
                    if where is None:
                        where = next(k for k in range(entries) if ref_name(data, *P[k][:2]) == wrong)
                    self.assertIn('entry %d' % (where + 1), self.panel('pass2')['why'])
                    if data.get('notes'):  # and what the entry there is, in its note's words
                        self.assertIn('Its note there: ', self.panel('pass2')['why'])
                    self.assertEqual(self.blank_rows('postfix'), len(P) - entries)
                    checked_entry = True
                self.choose('pass2', answer)
                entries += 1
                self.assertEqual(self.blank_rows('postfix'), len(P) - entries)
            else:
                t = TR[triads]
                swapped = triad_text(data, t, True)
                if not checked_triad and swapped in p['values'] and swapped != triad_text(data, t):
                    self.choose('pass2', swapped)
                    why = self.panel('pass2')['why']
                    self.assertIn('%s is the left operand of %s' % (stream_text(data, t[1]), stream_text(data, t[2])), why)
                    checked_triad = True
                self.choose('pass2', triad_text(data, t))
                triads += 1
                self.assertEqual(self.blank_rows('triads'), len(TR) - triads)
        self.assertTrue(checked_entry and checked_triad)
        p = self.panel('pass2')
        self.assertEqual(p['tried'], entries + triads)

    def blank_rows(self, name):
        return self.js("""return [...document.querySelectorAll('.vlist[data-list="' + arguments[0] + '"] .row[data-index]')]
            .filter(r => r.children[1].textContent.trim() === '').length""", name)

    # Assembly: group by group as the writer wrote them (a triad, a statement's entry, a label),
    # the lines picked in order from a shuffled set. A wrong pick keeps the group blank and says
    # what the line picked is written for, with its note; a missing line is named by its note;
    # the right lines in a wrong order are told so. The score counts; the last group is answered
    # with the keyboard alone.
    def test_assembly_picks_each_groups_lines_in_order(self):
        self.open('plain', '#predict')
        self.clear_scores()
        data = self.open('plain', '#predict')
        lines, groups = data['asm']['lines'], asm_groups(data)
        self.assertEqual({g[0] for g in groups}, set(ASKED), 'the worked example has every kind of group')
        shown = lambda: self.js("""return [...document.querySelectorAll('.vlist[data-list="asm"] .row[data-index]')]
            .filter(r => r.children[1].textContent.trim() !== '').map(r => Number(r.dataset.index))""")
        asked = {k for g in groups for k in range(g[2], g[3])}
        self.assertEqual(shown(), [k for k in range(len(lines)) if k not in asked])
        of_line = {k: g for g in groups for k in range(g[2], g[3])}
        tried = right = 0
        keys = lambda *k: ActionChains(self.d).send_keys(*k).perform()
        for n, g in enumerate(groups):
            form, at, first, end = g
            own = [t for t, _ in lines[first:end]]
            if n == len(groups) - 1:
                self.js("document.getElementById('asm-next').focus()")
                keys(Keys.ENTER)
            else:
                self.click('#asm-next')
            p = self.panel('assembly')
            self.assertEqual(p['state'], 'asking')
            self.assertIn('Which asm lines does %s become (line %d: ' % (asm_what(data, g), lines[first][1]), p['text'])
            self.assertTrue(set(own) <= set(p['values']) and len(p['values']) <= 9, (own, p['values']))
            other = [v for v in p['values'] if v not in own]
            self.assertTrue(other, n)
            clean = True
            if n % 3 == 0:
                # A line of another group, and one line short.
                self.choose('assembly', other[0])
                self.choose('assembly', own[0])
                self.click('#predict-assembly-panel .predict-check')
                p = self.panel('assembly')
                self.assertEqual(p['state'], 'wrong')
                self.assertFalse(set(range(first, end)) & set(shown()), 'a wrong answer keeps the lines blank')
                whats = {asm_what(data, of_line[k]) for k, (t, _) in enumerate(lines) if t == other[0] and k in of_line and of_line[k] != g}
                self.assertTrue(any('%s is not one of them: it is written for %s.' % (other[0], w) in p['why'] for w in whats), p['why'])
                self.assertIn('Its note there: ', p['why'])
                if len(own) > 1:
                    self.assertIn('One of its lines is not picked: ' if len(own) == 2 else
                                  '%d of its lines are not picked; the first of them: ' % (len(own) - 1), p['why'])
                self.click('#predict-assembly-panel .predict-again')
                clean = False
            elif n % 3 == 1 and len(own) > 1:
                for t in reversed(own):
                    self.choose('assembly', t)
                self.assertEqual(self.js("""return [...document.querySelectorAll('#predict-assembly-panel .predict-choice[data-order]')]
                    .sort((a, b) => a.dataset.order - b.dataset.order).map(b => b.dataset.value)"""), own[::-1])
                self.click('#predict-assembly-panel .predict-check')
                p = self.panel('assembly')
                self.assertEqual(p['state'], 'wrong')
                self.assertIn('These are its lines, but not in their order: number 1 of them is %s.' % own[0], p['why'])
                self.click('#predict-assembly-panel .predict-again')
                clean = False
            if n == len(groups) - 1:
                values = self.panel('assembly')['values']
                for t in own:
                    keys(str(values.index(t) + 1))
                for _ in range(12):
                    if 'predict-check' in self.js('return document.activeElement.className'):
                        break
                    keys(Keys.TAB)
                keys(Keys.ENTER)
            else:
                for t in own:
                    self.choose('assembly', t)
                self.click('#predict-assembly-panel .predict-check')
            tried, right = tried + 1, right + clean
            p = self.panel('assembly')
            self.assertEqual((p['state'], p['tried'], p['right']), ('right' if clean else 'revealed', tried, right), n)
            self.assertTrue(set(range(first, end)) <= set(shown()), n)
        self.assertEqual(shown(), list(range(len(lines))))
        self.click('#asm-next')
        self.assertIn("Every triad's and entry's asm lines are predicted.", self.panel('assembly')['text'])

    # On the other pages too (an if that ends main jumps to the label past the last entry), every
    # group asks for what it is written for and takes its own lines in their order.
    def test_assembly_asks_every_group_of_more_pages(self):
        seen = set()
        for name in sorted(k for k in PAGES if k.startswith('more')):
            data = self.open(name, '#predict')
            lines = data['asm']['lines']
            for g in asm_groups(data):
                self.click('#asm-next')
                p = self.panel('assembly')
                self.assertIn('Which asm lines does %s become' % asm_what(data, g), p['text'], name)
                for t, _ in lines[g[2]:g[3]]:
                    self.choose('assembly', t)
                self.click('#predict-assembly-panel .predict-check')
                self.assertEqual(self.panel('assembly')['state'], 'right', name)
                seen.add('end' if g[0] == 'label' and g[1] >= data['postfix']['total'] else g[0])
        self.assertIn('end', seen)

    # The execution on the exercise page: the value a step gives and what a step prints.
    def test_execution_asks_values_and_output(self):
        self.open('exercise')
        self.clear_scores()
        data = self.open('exercise')
        tried = right = 0
        X = data['execution']
        self.assertEqual(self.step('#exec-stepper'), 0)
        for k, s in enumerate(X['steps']):
            self.click('#exec-step')
            if s[3] < 0 and s[7] == 0:
                self.assertEqual(self.step('#exec-stepper'), k + 1)
                continue
            self.assertEqual(self.step('#exec-stepper'), k)
            answer = str(s[5]) if s[3] >= 0 else X['output'][s[6]:s[6] + s[7]].strip()
            field = self.d.find_element(By.CSS_SELECTOR, '#predict-execution-panel .predict-field')
            self.assertEqual(self.js('return document.activeElement'), field)
            if k < 3:
                field.send_keys((answer + '1') + Keys.ENTER)
                p = self.panel('execution')
                self.assertEqual(p['state'], 'wrong')
                self.assertEqual(self.step('#exec-stepper'), k)
                self.assertIn('Step %d is' % (k + 1), p['why'])
                self.click('#predict-execution-panel .predict-again')
                field = self.d.find_element(By.CSS_SELECTOR, '#predict-execution-panel .predict-field')
            field.send_keys(answer + Keys.ENTER)
            self.assertEqual(self.step('#exec-stepper'), k + 1)
            tried, right = tried + 1, right + (k >= 3)
            p = self.panel('execution')
            self.assertEqual((p['tried'], p['right']), (tried, right))
            self.assertEqual(self.js("return document.getElementById('exec-output').textContent"),
                             X['output'][:s[6] + s[7]])

    # The exercise page: predict mode everywhere, every answer list blank until asked, and on
    # paper a sheet with blank cells, then the answer key last with the run's answers.
    def test_exercise_page_hides_answers_and_prints_a_sheet(self):
        data = self.open('exercise')
        self.assertTrue(data['exercise'])
        self.assertEqual(self.js("""return ['pass1', 'pass2', 'assembly', 'execution']
            .map(s => document.getElementById('predict-' + s).getAttribute('aria-pressed'))"""), ['true'] * 4)
        self.assertTrue(self.d.find_element(By.ID, 'exercise-note').is_displayed())
        self.assertEqual(self.blank_rows('postfix'), len(data['postfix']['entries']))
        self.assertEqual(self.blank_rows('triads'), len(data['triads']))
        self.assertEqual(self.js("return document.getElementById('exec-output').textContent"), '')
        text = self.js('return document.body.innerText')
        asked = [data['asm']['lines'][k][0] for g in asm_groups(data) for k in range(g[2], g[3])]
        for t in asked:
            if len(t) > 6:
                self.assertNotIn(t, text)
        acts = data['trace']['actions']
        self.assertEqual(self.js("""return [...document.querySelectorAll('.vlist[data-list="trace"] .row[data-index]')]
            .filter(r => Number(r.dataset.index) >= 1 && r.children[5].textContent !== '').length"""), 0)
        # Switched off, a section shows its answers.
        self.click('#predict-pass2')
        self.assertEqual(self.blank_rows('postfix'), 0)
        self.click('#predict-pass2')
        # Paper.
        self.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        self.js("window.dispatchEvent(new Event('beforeprint'))")
        try:
            shown = self.js("return [...document.querySelectorAll('main > section')].filter(s => s.offsetHeight > 0).map(s => s.id)")
            self.assertEqual(shown[-2:], ['exercise-sheet', 'answer-key'])
            for hidden in ('outcome', 'pass1', 'pass2', 'assembly', 'execution'):
                self.assertNotIn(hidden, shown)
            self.assertEqual(self.js("return getComputedStyle(document.getElementById('answer-key')).breakBefore"), 'page')
            sheet = self.tables('exercise-sheet')
            key = self.tables('answer-key')
            n = len(acts)
            self.assertEqual(len(sheet['pass1']), min(n, 400))
            self.assertTrue(all(r[2:] == ['', '', ''] for r in sheet['pass1']))
            for i, r in enumerate(key['pass1']):
                a = acts[i]
                self.assertEqual(r[3], 'rule %d' % a[4] if a[3] == 'reduce' else a[3])
                if a[2] is not None:
                    self.assertTrue(r[2].startswith(relation_kind(data, a[2]).replace('conflict', 'a conflict')), (i, r))
            P = data['postfix']['entries']
            self.assertEqual([r[2] for r in sheet['postfix']], [''] * len(P))
            self.assertEqual([r[2] for r in key['postfix']], [ref_name(data, e[0], e[1]) for e in P])
            self.assertEqual([r[2] for r in key['triads']], [triad_text(data, t) for t in data['triads']])
            self.assertEqual([r[2] for r in key['asm']], [t.strip() for t in asked])
            self.assertEqual([r[2] for r in sheet['asm']], [''] * len(asked))
            made = [r[1] for r in key['asm'] if r[1]]
            self.assertEqual(made, [asm_what(data, g) for g in asm_groups(data)])
            # The key's grammar tables: the matrix's glyphs and the sets, from the data.
            names = {x['code']: x['name'] for x in data['symbols']}
            glyphs = {}
            for x in data['relations']['values']:
                glyphs[x['value']] = ''.join(g for n, g in (('equal', '\u2250'), ('less', '\u22D6'), ('greater', '\u22D7')) if n in x['name'])
            self.assertEqual(key['matrix'],
                             [[glyphs[v] for v in row] for row in data['matrix']])
            self.assertEqual(key['sets'], [[names[x['nt']], ' '.join(names.get(c, str(c)) for c in x['lu']),
                                            ' '.join(names.get(c, str(c)) for c in x['ru'])] for x in data['grammar']['sets']])
            self.assertNotIn('matrix', sheet)
            steps = data['execution']['steps']
            self.assertEqual([r[3] for r in key['execution']], [str(s[5]) if s[3] >= 0 else '' for s in steps])
            self.assertEqual([r[3] for r in sheet['execution']], [''] * len(steps))
        finally:
            self.d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})
            self.js("window.dispatchEvent(new Event('afterprint'))")
        self.assertEqual(self.js("return document.querySelectorAll('.sheet').length"), 0)

    def tables(self, section):
        return self.js("""const out = {};
            for (const t of document.querySelectorAll('#' + arguments[0] + ' table.sheet-table'))
              out[t.dataset.table] = [...t.querySelectorAll('tr')].slice(1).map(r => [...r.querySelectorAll('td')].map(c => c.textContent.trim()));
            return out;""", section)

    def answer_one_pass1_step(self, data):
        i = next(k for k in range(1, len(data['trace']['actions'])) if pass1_answers(data, k))
        self.js("document.getElementById('step-input').value = arguments[0]", str(i))
        self.click('#step-go')
        self.click('#step-forward')
        for _, answer in pass1_answers(data, i):
            self.choose('pass1', answer)
        self.assertEqual(self.step(), i + 1)

    # The scores stay small: at most 40 source texts, the one used longest ago dropped first; on a
    # full storage the scores give way, and the playground's saved text is never touched.
    def test_scores_are_bounded_and_yield_the_storage(self):
        data = self.open('plain', '#predict')
        old = {'%x' % k: {'at': 1000 + k, 's': {'pass1': [3, 2]}} for k in range(45)}
        self.js("localStorage.setItem('ctrans.predict.scores', JSON.stringify({ v: 1, sources: arguments[0] }))", old)
        self.answer_one_pass1_step(data)
        stored = json.loads(self.js("return localStorage.getItem('ctrans.predict.scores')"))['sources']
        self.assertEqual(len(stored), 40)
        self.assertTrue(set(stored) - set(old), 'this source is kept')
        self.assertEqual(sorted(set(old) - set(stored)), sorted(['%x' % k for k in range(6)]), 'the oldest went')
        # The storage filled up by the playground's text and more: the scores go, the text stays.
        kept = 'x' * 1000
        filled = self.js("""localStorage.clear();
            localStorage.setItem('ctrans.predict.scores', JSON.stringify({ v: 1, sources: arguments[1] }));
            localStorage.setItem('ctrans.playground.kept', arguments[0]);
            const block = 'y'.repeat(1 << 16);
            let n = 0;
            try { for (;; n++) localStorage.setItem('fill' + n, block); } catch (e) { /* full */ }
            try { for (let s = 1 << 15; s >= 1; s >>= 1) try { localStorage.setItem('tail' + s, 'z'.repeat(s)); } catch (e) { /* smaller */ } } catch (e) {}
            return n;""", kept, old)
        self.assertGreater(filled, 0)
        self.open('plain', '#predict')
        self.answer_one_pass1_step(data)
        self.assertEqual(self.js("return localStorage.getItem('ctrans.playground.kept')"), kept)
        p = self.panel('pass1')
        self.assertEqual(p['tried'], 1, 'the score still counts on the page')
        self.js('localStorage.clear()')

    # Keyboard only: Tab reaches the mode's switch; Enter steps, a digit picks, Enter tries again.
    def test_keyboard_only(self):
        data = self.open('plain')
        self.clear_scores()
        keys = lambda *k: ActionChains(self.d).send_keys(*k).perform()
        self.js("document.getElementById('step-play').focus()")
        for _ in range(8):
            keys(Keys.TAB)
            if self.js('return document.activeElement.id') == 'predict-pass1':
                break
        self.assertEqual(self.js('return document.activeElement.id'), 'predict-pass1')
        keys(Keys.ENTER)
        self.assertEqual(self.js("return document.getElementById('predict-pass1').getAttribute('aria-pressed')"), 'true')
        i = next(k for k in range(1, len(data['trace']['actions'])) if pass1_answers(data, k))
        self.js("document.getElementById('step-input').value = arguments[0]", str(i))
        self.js("document.getElementById('step-go').focus()")
        keys(Keys.ENTER)
        self.assertEqual(self.step(), i)
        keys(Keys.ARROW_RIGHT)  # the stepper's own key asks too
        parts = pass1_answers(data, i)
        for k, (name, answer) in enumerate(parts):
            values = self.panel('pass1')['values']
            if k == 0:
                wrong = next(v for v in values if v != answer)
                keys(str(values.index(wrong) + 1))
                self.assertEqual(self.panel('pass1')['state'], 'wrong')
                self.assertEqual(self.js('return document.activeElement.className'), 'predict-again')
                keys(Keys.ENTER)
                self.assertEqual(self.panel('pass1')['state'], 'asking')
            keys(str(values.index(answer) + 1))
        self.assertEqual(self.step(), i + 1)
        p = self.panel('pass1')
        self.assertEqual((p['tried'], p['right']), (1, 0))


if __name__ == '__main__':
    args = [a for a in sys.argv[1:] if not a.startswith('-')]
    if len(args) < 3:
        raise SystemExit('usage: test_predict.py PLAIN.html EXERCISE.html ERROR.html [MORE.html...]')
    PAGES.update(zip(('plain', 'exercise', 'error'), map(os.path.abspath, args)))
    PAGES.update(('more%02d' % k, os.path.abspath(a)) for k, a in enumerate(args[3:]))
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith('-')], verbosity=2)
