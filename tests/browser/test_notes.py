#!/usr/bin/python3
# The note of each line in headless Chromium: test_notes.py WORKED.html, the worked example's page.
# Pointing at a row of the postfix stream, the triads or the assembly shows its note under the
# list; a picked row's note stays when the pointer leaves; a source line selected by the keys
# shows the note of its first row in each list; the interleaved listing and the Russian page show
# the same notes; a row predict mode still hides shows none.
import os, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGE = None
# Proved against the record in tests/test_linenotes.cpp.
ENTRY_8 = 'The value stored into s: the temporary T1, which holds x + y * 2.'
TRIAD_1 = ('Makes the temporary T1 = x + T0, so that T1 holds x + y * 2 (line 5); '
           'postfix entries 14 to 18 hold it.')
ASM_25 = 'Loads AL with the temporary T1, which holds x + y * 2, on the way to storing it into s.'
ASM_42 = ('The jump meant to take the if of line 13 past its body, to a47, when m > n does not hold; '
          'this writer writes jnb for that comparison, which on the x86 is \u201cjump if not below\u201d '
          '(unsigned).')
ENTRY_6 = 's receives the value of the assignment s = x + y * 2 (line 5).'
ASM_17 = 'Loads the variable y, the left operand of T0 = y * 2, into register AL.'
ASM_27 = 'The return of line 6: loads DL with the variable s, the value the function gives back.'
ASM_25_RU = ('В регистр AL загружается временная переменная T1, в которой x + y * 2, '
             'чтобы затем записать это в s.')


class LineNotes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.d = browser.start()

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.d)

    def open(self, fragment=''):
        self.d.get('file://' + os.path.abspath(PAGE) + fragment)
        if fragment:
            self.d.refresh()  # a new fragment alone does not load the page again
        WebDriverWait(self.d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(browser.severe(self.d), [])

    def row(self, name, index):
        box = self.d.find_element(By.CSS_SELECTOR, '.vlist[data-list="%s"]' % name)
        self.d.execute_script('arguments[0].scrollIntoView({block: "center"});'
                              'arguments[0].scrollTop = Math.max(0, arguments[1] * 22 - 60);', box, index)
        return WebDriverWait(self.d, 10).until(lambda d: box.find_element(
            By.CSS_SELECTOR, '.rows .row[data-index="%d"]' % index))

    def note(self, name):
        return self.d.find_element(By.CSS_SELECTOR, '.line-note[data-notes="%s"]' % name).text

    def hover(self, element):
        ActionChains(self.d).move_to_element(element).perform()

    def away(self):
        self.hover(self.d.find_element(By.CSS_SELECTOR, 'h1, header'))

    def test_hover_and_pick_show_the_note(self):
        self.open()
        for name, index, words in (('postfix', 7, ENTRY_8), ('triads', 1, TRIAD_1), ('asm', 24, ASM_25)):
            with self.subTest(list=name):
                self.hover(self.row(name, index))
                self.assertEqual(self.note(name), words)
        # Picked: the note stays when the pointer leaves, and another row's shows while pointed at.
        self.row('asm', 41).click()
        self.away()
        self.assertEqual(self.note('asm'), ASM_42)
        self.assertIn('noted', self.row('asm', 41).get_attribute('class'))
        self.hover(self.row('asm', 24))
        self.assertEqual(self.note('asm'), ASM_25)
        self.away()
        self.assertEqual(self.note('asm'), ASM_42)

    def test_a_line_selected_by_the_keys_shows_its_first_rows_notes(self):
        self.open()
        self.row('source', 4).click()  # line 5
        self.away()
        self.assertEqual(self.note('asm'), ASM_17)
        self.assertEqual(self.note('postfix'), ENTRY_6)
        ActionChains(self.d).send_keys(Keys.ARROW_DOWN).perform()  # line 6
        WebDriverWait(self.d, 10).until(lambda d: self.note('asm') == ASM_27)
        self.assertIn('noted', self.row('asm', 26).get_attribute('class'))

    def test_interleaved_listing_notes_its_asm_lines(self):
        self.open()
        self.d.find_element(By.ID, 'asm-interleaved').click()
        box = self.d.find_element(By.CSS_SELECTOR, '.vlist[data-list="asm"]')
        rows = self.d.execute_script("""return [...arguments[0].querySelectorAll('.rows .row')]
            .map(r => [Number(r.dataset.index), r.classList.contains('comment'), r.textContent]);""", box)
        comment = next(i for i, c, _ in rows if c)
        target = next(i for i, c, t in rows if not c and 'mov al, T1' in t)
        self.hover(self.row('asm', comment))
        self.assertEqual(self.note('asm'), '')  # a comment line of the listing has no note
        self.hover(self.row('asm', target))
        self.assertEqual(self.note('asm'), ASM_25)

    def test_russian_page_words_the_same_note(self):
        self.open('#lang=ru')
        self.hover(self.row('asm', 24))
        self.assertEqual(self.note('asm'), ASM_25_RU)

    def test_predict_mode_hides_the_notes_of_hidden_rows(self):
        self.open('#predict')
        self.hover(self.row('postfix', 7))
        self.assertEqual(self.note('postfix'), '')
        self.hover(self.row('asm', 24))
        self.assertEqual(self.note('asm'), '')


if __name__ == '__main__':
    PAGE = sys.argv.pop(1)
    unittest.main()
