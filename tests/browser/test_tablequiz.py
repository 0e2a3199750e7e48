#!/usr/bin/python3
# The grammar's tables as exercises, in headless Chromium, by keyboard alone once a control has
# the focus: test_tablequiz.py PAGE.html (the worked example's page). Every expected sentence is
# the page's own catalog filled from the page's own data. With CTRANS_SCREENSHOT=FILE, a wrong
# answer about a cell is saved there.
import json, os, re, sys, time, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

PAGE = None


def embedded(text, name):
    m = re.search(r'<script id="%s" type="application/json">(.*?)</script>' % name, text, re.S)
    return json.loads(m.group(1))


class TableQuiz(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PAGE, encoding='utf-8') as f:
            text = f.read()
        cls.data = embedded(text, 'ctrans-data')
        cls.en = embedded(text, 'ctrans-lang')['en']
        cls.names = {s['code']: s['name'] for s in cls.data['symbols']}
        cls.d = browser.start(1400, 1000)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)

    def open(self, fragment=''):
        self.d.get('about:blank')
        self.d.get('file://' + os.path.abspath(PAGE) + fragment)
        while self.d.execute_script('return document.body.dataset.ready') != '1':
            time.sleep(0.05)

    # Each test starts with no score kept.
    def setUp(self):
        self.open()
        self.d.execute_script('localStorage.clear()')
        self.open('#predict')

    # What the catalog says for `key` with `params` filled in as text.
    def say(self, key, **params):
        return re.sub(r'\{(\w+)\}', lambda m: str(params[m.group(1)]), self.en[key])

    def rule(self, n):
        r = self.data['grammar']['rules'][n]
        return self.names[r['lhs']] + ' \u2192 ' + ' '.join(self.names[c] for c in r['rhs'])

    def keys(self, *keys):
        ActionChains(self.d).send_keys(*keys).perform()

    def focused(self):
        return self.d.switch_to.active_element

    def panel(self, section):
        return self.d.find_element(By.ID, 'predict-' + section + '-panel')

    def why(self, section):
        return self.panel(section).find_element(By.CSS_SELECTOR, '.predict-wrong').text

    # Moves the matrix's focus with the arrow keys from its first cell to (r, c).
    def move_to(self, r, c):
        first = self.d.find_element(By.CSS_SELECTOR, '#matrix td[tabindex="0"]')
        self.d.execute_script('arguments[0].focus()', first)
        at = (int(first.get_attribute('data-row')), int(first.get_attribute('data-col')))
        self.keys(*([Keys.ARROW_DOWN] * (r - at[0]) + [Keys.ARROW_UP] * (at[0] - r) +
                    [Keys.ARROW_RIGHT] * (c - at[1]) + [Keys.ARROW_LEFT] * (at[1] - c)))
        self.assertEqual(self.focused().get_attribute('data-row'), str(r))
        self.assertEqual(self.focused().get_attribute('data-col'), str(c))

    def pick_cell(self, r, c):
        self.move_to(r, c)
        self.keys(Keys.ENTER)

    def test_matrix_is_covered_until_answered(self):
        toggle = self.d.find_element(By.ID, 'predict-relations')
        self.assertEqual(toggle.get_attribute('aria-pressed'), 'true')
        covered = self.d.find_elements(By.CSS_SELECTOR, '#matrix td.covered')
        self.assertEqual(len(covered), len(self.data['symbols']) ** 2)
        self.assertTrue(all(td.text == '' for td in covered[:80]))
        # A covered cell in focus tells nothing of its value.
        self.move_to(14, 32)
        self.assertEqual(self.d.find_element(By.ID, 'cell-why').text, self.say('tq.covered'))
        self.assertNotIn('equal', covered[14 * 39 + 32].get_attribute('title'))

    def test_a_wrong_answer_stays_and_explains_a_right_one_goes_on(self):
        r, c = 14, 32  # IDENT followed by "(": equal and less
        row, col = self.names[414], self.names[40]
        self.pick_cell(r, c)
        panel = self.panel('relations')
        self.assertEqual(panel.get_attribute('data-state'), 'asking')
        self.assertEqual(panel.get_attribute('data-part'), 'relation')
        self.assertEqual(panel.find_element(By.CSS_SELECTOR, '.predict-q').text,
                         self.say('tq.ask.cell', row=row, col=col))
        self.keys('2')  # equal: held, but not alone
        self.assertEqual(panel.get_attribute('data-state'), 'wrong')
        self.assertIn(self.say('tq.cell.notalone', relation=self.en['tq.rel.equal']), self.why('relations'))
        self.keys(Keys.ENTER)  # try again (it has the focus)
        self.keys('1')  # less: held, but not alone either
        self.assertIn(self.say('tq.cell.notalone', relation=self.en['tq.rel.less']), self.why('relations'))
        if os.environ.get('CTRANS_SCREENSHOT'):
            self.d.execute_script("document.querySelector('header.top').style.position = 'static';"
                                  "document.getElementById('relations').scrollIntoView()")
            self.d.save_screenshot(os.environ['CTRANS_SCREENSHOT'])
        self.keys(Keys.ENTER)
        self.keys('4')  # a conflict: right, on to the rule that makes it equal
        self.assertEqual(panel.get_attribute('data-part'), 'equal')
        reasons = next(x[2] for x in self.data['why'] if x[0] == r and x[1] == c)
        rights = {x['rule'] for x in reasons if x['kind'] == 'equal'}
        values = [int(b.get_attribute('data-value')) for b in panel.find_elements(By.CSS_SELECTOR, '.predict-choice')]
        wrong = next(k for k, v in enumerate(values) if v not in rights)
        n = values[wrong]
        self.keys(str(wrong + 1))
        self.assertIn(self.say('tq.equal.wrong', rule=n, production=self.rule(n), row=row, col=col),
                      self.why('relations'))
        self.keys(Keys.ENTER)
        right = next(k for k, v in enumerate(values) if v in rights)
        self.keys(str(right + 1))
        # Less: the nonterminal after IDENT whose LU holds "(" (PARAMS); PROGRAM's LU is "#" alone.
        self.assertEqual(panel.get_attribute('data-part'), 'less')
        self.keys('1')
        self.assertIn(self.say('tq.less.notin', nt=self.names[400], col=col, set=self.names[35]),
                      self.why('relations'))
        self.keys(Keys.ENTER)
        self.keys(str(404 - 400 + 1))
        self.assertNotEqual(panel.get_attribute('data-state'), 'asking')
        td = self.d.find_element(By.CSS_SELECTOR, '#matrix td[data-row="14"][data-col="32"]')
        self.assertNotIn('covered', td.get_attribute('class'))
        self.assertEqual(td.text, '\u2250\u22D6')
        self.assertEqual(self.d.find_element(By.ID, 'cell-why').get_attribute('data-value'), '130')
        self.assertEqual(self.focused(), td)  # back where the student was

    def test_right_first_time_and_a_cell_of_none(self):
        self.pick_cell(29, 29)  # "=" "=": equal, rule 33
        panel = self.panel('relations')
        self.keys('2')
        self.assertEqual(panel.get_attribute('data-part'), 'equal')
        choices = panel.find_elements(By.CSS_SELECTOR, '.predict-choice')
        k = next(k for k, b in enumerate(choices) if b.get_attribute('data-value') == '33')
        self.keys(str(k + 1))
        self.assertEqual(panel.get_attribute('data-state'), 'right')
        self.assertEqual(self.d.find_element(By.ID, 'cell-why').get_attribute('data-value'), '100')
        self.pick_cell(18, 3)  # "else" has no relation at all
        self.keys('3')
        self.assertIn(self.say('tq.not.greater', row=self.names[303], col=self.names[403]),
                      self.why('relations'))
        self.keys(Keys.ENTER)
        self.keys('5')
        self.assertEqual(panel.get_attribute('data-state'), 'revealed')
        score = panel.find_element(By.CSS_SELECTOR, '.predict-score')
        self.assertEqual((score.get_attribute('data-tried'), score.get_attribute('data-right')), ('2', '1'))

    def tab_to(self, css, limit=60):
        for _ in range(limit):
            if self.d.execute_script('return document.activeElement.matches(arguments[0])', css):
                return
            self.keys(Keys.TAB)
        self.fail('Tab never reached ' + css)

    def test_sets_are_filled_in_and_checked(self):
        tr = self.d.find_element(By.CSS_SELECTOR, '#sets tr[data-nt="409"]')  # EXPR
        self.assertIn('covered', tr.get_attribute('class'))
        button = tr.find_element(By.CSS_SELECTOR, '.quiz-fill')
        self.d.execute_script('arguments[0].focus()', button)
        self.keys(Keys.ENTER)
        panel = self.panel('grammar')
        self.assertEqual(panel.get_attribute('data-part'), 'lu')
        s = next(x for x in self.data['grammar']['sets'] if x['nt'] == 409)
        # Only PROGRAM picked: every member is missing, and PROGRAM is too many.
        self.keys('1')
        self.tab_to('.predict-check')
        self.keys(Keys.ENTER)
        said = self.why('grammar')
        for m, (rule, via) in zip(s['lu'], s['luwhy']):
            key = 'tq.lu.missingvia' if via else 'tq.lu.missing'
            self.assertIn(self.say(key, sym=self.names[m], nt='EXPR', rule=rule, production=self.rule(rule),
                                   via=self.names.get(via, '')), said)
        self.assertIn(self.say('tq.lu.extra', sym=self.names[400], nt='EXPR'), said)
        order = [x['code'] for x in self.data['symbols']]  # the choices' order
        self.keys(Keys.ENTER)  # try again: nothing is picked now
        for m in sorted(s['lu'], key=order.index):
            self.tab_to('.predict-choice[data-value="%d"]' % m)
            self.keys(Keys.SPACE)
        self.tab_to('.predict-check')
        self.keys(Keys.ENTER)
        self.assertEqual(panel.get_attribute('data-part'), 'ru')
        for m in sorted(s['ru'], key=order.index):
            self.tab_to('.predict-choice[data-value="%d"]' % m)
            self.keys(Keys.SPACE)
        self.tab_to('.predict-check')
        self.keys(Keys.ENTER)
        self.assertEqual(panel.get_attribute('data-state'), 'revealed')  # the LU needed a second try
        self.assertNotIn('covered', tr.get_attribute('class'))
        self.assertFalse(tr.find_element(By.CSS_SELECTOR, '.quiz-fill').is_displayed())

    def test_off_without_predict_and_on_by_its_control(self):
        self.open()
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, '#matrix td.covered, #sets tr.covered'), [])
        toggle = self.d.find_element(By.ID, 'predict-grammar')
        self.d.execute_script('arguments[0].focus()', toggle)
        self.keys(Keys.ENTER)
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, '#sets tr.covered')), 15)
        self.assertEqual(self.d.find_elements(By.CSS_SELECTOR, '#matrix td.covered'), [])

    def test_no_errors_in_the_console(self):
        self.assertEqual(browser.severe(self.d), [])


if __name__ == '__main__':
    PAGE = sys.argv.pop(1)
    unittest.main()
