#!/usr/bin/python3
# The Check section in headless Chromium: test_check.py CTRANS [SCREENSHOT.png]. Hand-made files
# with a mistake each (a matrix cell, a step of the trace, an entry left out of all.txt, a member
# of a set) are checked with --check --html; the page must say each difference, from the data,
# in English and in Russian, and its links must show the cell and the step.
import json, os, re, shutil, subprocess, sys, tempfile, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

CTRANS = None
SHOT = None


def lines(path):
    with open(path, newline='') as f:
        return f.read().split('\n')


def write(path, ls):
    with open(path, 'w', newline='') as f:
        f.write('\n'.join(ls))


class CheckPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='ctrans-check-')
        src = os.path.join(ROOT, 'examples', 'worked_example.cpp')
        hand = os.path.join(cls.work, 'hand')
        os.mkdir(hand)
        subprocess.run([CTRANS, '-C', hand, '--trace', os.path.join(hand, 'trace.txt'), src],
                       check=True, capture_output=True)
        os.remove(os.path.join(hand, 'asm.asm'))
        mp = lines(os.path.join(hand, 'mp.txt'))           # row 14 (IDENT), column 29 ("="): 90
        cells = mp[14].split('\t')
        cells[29] = '  100'
        mp[14] = '\t'.join(cells)
        write(os.path.join(hand, 'mp.txt'), mp)
        trace = lines(os.path.join(hand, 'trace.txt'))     # step 24 shifts
        trace[24] = trace[24].replace('\tshift', '\treduce 15')
        write(os.path.join(hand, 'trace.txt'), trace)
        al = lines(os.path.join(hand, 'all.txt'))          # entry 5 left out
        del al[4]
        write(os.path.join(hand, 'all.txt'), al)
        tab = lines(os.path.join(hand, 'tab.txt'))         # LU(FUNCLIST) without "int"
        tab[2] = tab[2].replace('\t300\t', '\t')
        write(os.path.join(hand, 'tab.txt'), tab)
        cls.page = os.path.join(cls.work, 'check.html')
        r = subprocess.run([CTRANS, '--check', hand, '--html', cls.page, src], capture_output=True, text=True)
        assert r.returncode == 1, r.stderr
        cls.stderr = r.stderr
        cls.d = browser.start()

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)
        shutil.rmtree(cls.work, ignore_errors=True)

    def open(self, fragment=''):
        self.d.get('about:blank')  # a fragment alone would not load the page again
        self.d.get('file://' + self.page + fragment)
        WebDriverWait(self.d, 20).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        return json.loads(self.d.execute_script("return document.getElementById('ctrans-data').textContent"))['check']

    def test_every_difference_is_said_as_the_data_has_it(self):
        data = self.open()
        d = self.d
        first = d.find_element(By.CSS_SELECTOR, '#main > section')
        self.assertEqual(first.get_attribute('id'), 'check')
        self.assertEqual(d.find_element(By.CSS_SELECTOR, '#nav > a').get_attribute('href').split('#')[1], 'check')
        summary = d.find_element(By.ID, 'check-summary')
        self.assertEqual(int(summary.get_attribute('data-differences')), data['differences'])
        self.assertEqual(data['differences'], 4)
        rows = d.find_elements(By.CSS_SELECTOR, 'tr.check-diff')
        listed = [x for f in data['files'] for x in f.get('list', [])]
        self.assertEqual(len(rows), len(listed))
        for row, x in zip(rows, listed):
            self.assertEqual(row.get_attribute('data-kind'), x['kind'])
            self.assertEqual(int(row.get_attribute('data-row')), x['row'])
            self.assertEqual(int(row.get_attribute('data-line')), x['line'])
            text = row.text
            # Every sentence whole from the catalog: no key, no parameter left unfilled.
            self.assertNotRegex(text, r'\[check\.|\{\w+\}')
            for s in (x['written'], x['right']):
                if s:
                    self.assertIn(s.split('\t')[0], text)
            keys = [li.get_attribute('data-key') for li in row.find_elements(By.CSS_SELECTOR, 'td.check-why li')]
            self.assertEqual(keys, [w['key'] for w in x['why']])
        files = {b.get_attribute('data-file'): b.get_attribute('data-status')
                 for b in d.find_elements(By.CSS_SELECTOR, '.check-file')}
        self.assertEqual(files, {'tab.txt': 'differs', 'mp.txt': 'differs', 'tr.txt': 'agrees',
                                 'all.txt': 'differs', 'tablex.txt': 'agrees', 'trace.txt': 'differs'})
        cell = d.find_element(By.CSS_SELECTOR, '.check-file[data-file="mp.txt"] tr.check-diff')
        self.assertIn('IDENT', cell.text)
        self.assertIn('rule 15', cell.text)
        # The places got wrong are marked in the stage itself.
        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, '#relations td.check-wrong[data-row="14"][data-col="29"]')), 1)
        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, '#relations td.check-wrong')), 1)
        for name, index in (('trace', 23), ('postfix', 4)):
            marked = d.find_elements(By.CSS_SELECTOR, '.vlist[data-list="%s"] .row.check-wrong' % name)
            self.assertEqual([m.get_attribute('data-index') for m in marked], [str(index)], name)
        self.assertEqual(browser.severe(d), [])
        if SHOT:
            d.execute_script("document.getElementById('check').scrollIntoView()")
            d.save_screenshot(SHOT)

    def click(self, selector):
        e = self.d.find_element(By.CSS_SELECTOR, selector)
        self.d.execute_script("arguments[0].scrollIntoView({block: 'center'})", e)
        e.click()

    def test_links_show_the_cell_and_the_step(self):
        self.open()
        d = self.d
        self.click('.check-file[data-file="mp.txt"] a.check-link')
        active = d.switch_to.active_element
        self.assertEqual((active.get_attribute('data-row'), active.get_attribute('data-col')), ('14', '29'))
        self.click('.check-file[data-file="trace.txt"] a.check-link')
        self.assertEqual(d.find_element(By.ID, 'stepper').get_attribute('data-step'), '24')
        # The entry left out of all.txt was made for line 2: its link selects that line.
        self.click('.check-file[data-file="all.txt"] a.check-link')
        self.assertEqual(d.execute_script('return document.body.dataset.selectedLine'), '2')

    def test_russian_has_every_sentence(self):
        self.open('#lang=ru')
        d = self.d
        head = d.find_element(By.CSS_SELECTOR, '#check > h2').text
        with open(os.path.join(ROOT, 'report', 'lang', 'ru.json'), encoding='utf-8') as f:
            ru = json.load(f)
        self.assertEqual(head, ru['check.head'])
        text = d.find_element(By.ID, 'check').text
        self.assertNotRegex(text, r'\[check\.|\{\w+\}')
        for english in ('written otherwise', 'missing', 'Where', 'Right', 'Show the cell'):
            self.assertNotIn(english, text)


if __name__ == '__main__':
    CTRANS = os.path.abspath(sys.argv[1])
    SHOT = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    unittest.main(argv=sys.argv[:1], verbosity=2)
