#!/usr/bin/python3
# Links and embeds in headless Chromium: test_links.py PLAYGROUND.html PAGE.html.
# A playground state copied as a link and opened in a fresh browser profile is that state again
# (text, name, scan input, section, step, predict mode); the embedding parameters (readonly,
# sections, lang) hold; a cut link is said so; a --html page opens at #section=ID&step=N; the
# playground in Russian leaves no text of ours in English.
import os, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import browser  # noqa: E402
import test_lang  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ARGS = {}
TEXT = '#\nint twice ( int x ) {\nreturn ( x + x ) ;\n}\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = twice ( a ) ;\nprint ( b ) ;\n}\n'
SECTIONS = ['outcome', 'source', 'lexemes', 'grammar', 'relations', 'pass1', 'pass2', 'assembly', 'execution']


def runs(d):
    return d.execute_script('return window.ctransPlayground ? window.ctransPlayground.runs : 0')


def open_playground(d, fragment=''):
    d.get('about:blank')
    d.get('file://' + ARGS['playground'] + fragment)
    WebDriverWait(d, 60).until(lambda d: runs(d) >= 1)
    WebDriverWait(d, 60).until(lambda d: in_frame(d, "return document.body.dataset.ready === '1'"))


def in_frame(d, script, *args):
    frames = d.find_elements(By.CSS_SELECTOR, '#stages iframe:not(.pending)')
    if not frames:
        return None
    d.switch_to.frame(frames[0])
    try:
        return d.execute_script(script, *args)
    finally:
        d.switch_to.default_content()


def copy_link(d):
    d.execute_script('window.ctransPlayground.link = null')
    d.find_element(By.ID, 'copy-link').click()
    WebDriverWait(d, 30).until(lambda d: d.execute_script('return window.ctransPlayground.link'))
    return d.execute_script('return window.ctransPlayground.link')


class Links(unittest.TestCase):
    def setUp(self):
        self.d = browser.start(1400, 900)

    def tearDown(self):
        browser.stop(self.d)

    def state_of_a_student(self):
        """A text of the student's own, an input, pass 1 at step 7 in view, predict on in it."""
        d = self.d
        open_playground(d)
        before = runs(d)
        d.execute_script("""const e = document.getElementById('source'); e.value = arguments[0];
            e.dispatchEvent(new Event('input')); const s = document.getElementById('scan'); s.value = '21';
            s.dispatchEvent(new Event('input'));""", TEXT)
        WebDriverWait(d, 60).until(lambda d: runs(d) > before and in_frame(d, "return document.body.dataset.ready === '1'"))
        in_frame(d, """window.ctransSelectLine(3); document.getElementById('step-last').click(); document.getElementById('step-first').click();
            for (let k = 0; k < 6; ++k) document.getElementById('step-forward').click();
            document.getElementById('stepper').scrollIntoView({ block: 'start' });""")
        return copy_link(d)

    def test_a_link_opened_in_a_fresh_profile_restores_the_state(self):
        link = self.state_of_a_student()
        self.assertIn('#src=', link)
        self.assertIn('section=pass1', link)
        self.assertIn('step=7', link)
        self.assertEqual(self.d.execute_script('return location.href'), link)  # the address bar holds it too
        self.assertNotIn('twice', link)  # compressed, not spelled out
        other = browser.start(1400, 900)
        try:
            open_playground(other, link[link.index('#'):])
            self.assertEqual(other.execute_script("return document.getElementById('source').value"), TEXT)
            self.assertEqual(other.execute_script("return document.getElementById('name').textContent"), 'untitled.cpp')
            self.assertEqual(other.execute_script("return document.getElementById('scan').value"), '21')
            where = in_frame(other, 'return window.ctransWhere()')
            self.assertEqual(where['section'], 'pass1')
            self.assertEqual(in_frame(other, "return document.getElementById('stepper').dataset.step"), '7')
            # The page ran the program on the input, as the student's did.
            self.assertEqual(in_frame(other, "return document.getElementById('exec-outcome') !== null"), True)
            # A text opened from a link is not kept over the reader's own until edited.
            self.assertIsNone(other.execute_script("return localStorage.getItem('ctrans.playground.kept')"))
            # Copied again there, the link is the same one.
            self.assertEqual(copy_link(other), link)
        finally:
            browser.stop(other)

    def test_predict_mode_goes_into_the_link(self):
        d = self.d
        open_playground(d, '#predict')
        self.assertEqual(in_frame(d, "return document.getElementById('predict-pass1').getAttribute('aria-pressed')"), 'true')
        in_frame(d, "document.getElementById('pass1').scrollIntoView({ block: 'start' })")
        link = copy_link(d)
        self.assertIn('&predict', link)
        open_playground(d, link[link.index('#'):])
        self.assertEqual(in_frame(d, "return document.getElementById('predict-pass1').getAttribute('aria-pressed')"), 'true')

    def test_embedding_parameters(self):
        d = self.d
        link = self.state_of_a_student()
        open_playground(d, link[link.index('#'):] + '&readonly&sections=pass1,relations&lang=ru')
        self.assertTrue(d.execute_script("return document.getElementById('source').readOnly"))
        self.assertFalse(d.find_element(By.ID, 'open').is_displayed())
        shown = in_frame(d, "return [...document.querySelectorAll('main > section')].filter(s => !s.hidden).map(s => s.id)")
        self.assertEqual(shown, ['relations', 'pass1'])
        self.assertEqual(in_frame(d, 'return document.documentElement.lang'), 'ru')
        cats = test_lang.catalogs()
        self.assertEqual(d.find_element(By.ID, 'copy-link').text, cats['ru']['play.copylink'])
        # A link copied from an embedded playground keeps its embedding.
        again = copy_link(d)
        for p in ('readonly', 'sections=pass1%2Crelations', 'lang=ru'):
            self.assertIn(p, again)

    def test_a_cut_link_is_said_so(self):
        d = self.d
        link = self.state_of_a_student()
        cut = link[link.index('#'):link.index('&')][:-12]
        open_playground(d, cut)
        cats = test_lang.catalogs()
        self.assertEqual(d.find_element(By.ID, 'link-said').text, cats['en']['play.link.bad'])
        self.assertNotEqual(d.execute_script("return document.getElementById('source').value"), '')

    def test_playground_in_russian_leaves_no_english(self):
        d = self.d
        open_playground(d, '#lang=ru')
        copy_link(d)
        words = test_lang.Languages()
        test_lang.Languages.setUpClass()
        example = d.execute_script("return document.getElementById('example-source').textContent")
        data_words = {w.lower() for w in test_lang.WORD.findall(example)} | {'ctrans'}
        self.assertEqual(words.untranslated(d, data_words), [])
        self.assertEqual(d.execute_script('return document.documentElement.lang'), 'ru')

    def test_a_page_opens_at_its_section_and_step(self):
        d = self.d
        d.get('file://' + ARGS['page'] + '#section=pass1&step=12')
        WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(d.execute_script("return document.getElementById('stepper').dataset.step"), '12')
        top = d.execute_script("return document.getElementById('stepper').getBoundingClientRect().top")
        self.assertLess(abs(top - d.execute_script("return document.querySelector('header.top').offsetHeight")), 40)
        # A section link keeps the other parameters and names its section.
        d.get('about:blank')
        d.get('file://' + ARGS['page'] + '#lang=ru&section=grammar')
        WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(d.execute_script('return window.ctransWhere().section'), 'grammar')
        d.find_element(By.CSS_SELECTOR, 'nav a[href="#assembly"]').click()
        self.assertEqual(d.execute_script('return location.hash'), '#lang=ru&section=assembly')
        self.assertEqual(d.execute_script('return window.ctransWhere().section'), 'assembly')
        # The execution's step: 0 is before the first.
        d.get('about:blank')
        d.get('file://' + ARGS['page'] + '#section=execution&step=0')
        WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(d.execute_script('return window.ctransWhere()'), {'section': 'execution', 'step': 0, 'predict': False})


if __name__ == '__main__':
    ARGS['playground'], ARGS['page'] = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=1)
