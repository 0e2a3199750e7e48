#!/usr/bin/python3
# The page's languages: test_lang.py PAGE.html ... (pages that ctrans --html wrote). Every catalog
# (report/lang/*.json) has the keys of the English one, each plural in every form its language
# counts; each page drawn in Russian (#lang=ru, and by the browser's language) shows no text of
# ours in English, in any section, as first drawn and after the reader has worked its steppers.
import glob, json, os, re, sys, unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGES = []
PLURAL = re.compile(r'\.(zero|one|two|few|many|other)$')
PARAM = re.compile(r'\{(\w+)\}')
WORD = re.compile(r'\b[A-Za-z][a-z]{2,}\b')
# Words that are names in every language: the assembly language's.
NAMEWORDS = {'asm'}
# The keys of the command line's texts (the help, --check's list, the tests' lines).
OWN = ('help.', 'cli.')
# Names that are no words of a language: files, options and parameters of the command line, keys.
NAMES = re.compile(r'\b[\w-]+\.(txt|asm|cpp|s|html|json)\b|--?[a-z][\w-]*|#[a-z]+|\((Home|End)\)')


def catalogs():
    out = {}
    for path in sorted(glob.glob(os.path.join(ROOT, 'report', 'lang', '*.json'))):
        with open(path, encoding='utf-8') as f:
            out[os.path.splitext(os.path.basename(path))[0]] = json.load(f)
    return out


# A plural is a family of keys KEY.one, KEY.other (and the forms other languages count, KEY.few,
# KEY.many ...), as the English catalog has it; any other key stands for itself.
def plural_bases(en):
    return {k[:-4] for k in en if k.endswith('.one') and k[:-4] + '.other' in en}


def base(key, bases):
    b = PLURAL.sub('', key)
    return b if b in bases else key


# What the page draws besides its sentences: texts and attributes of every element but scripts.
SHOWN = r"""
const out = [];
const skip = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT']);
const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
for (let n = walk.currentNode; n; n = walk.nextNode()) {
  if (n.nodeType === 3) {
    if (!skip.has(n.parentElement.tagName) && n.textContent.trim()) out.push([n.parentElement.id || n.parentElement.className, n.textContent]);
  } else {
    for (const a of ['title', 'aria-label', 'placeholder']) if (n.getAttribute(a)) out.push([a, n.getAttribute(a)]);
  }
}
out.push(['title', document.title]);
return out;
"""

# The run's own words (its source, names, messages) are data, not ours: every string of the page's
# data but the keys and the values that name a kind of thing for the script to word (an overview
# has its sources' names and messages in its data as well).
DATA_TEXTS = r"""
const ENUMS = new Set(['kind', 'status', 'ending', 'how', 'change', 'stopped', 'adjusted', 'result', 'state',
  'outcome', 'verdict', 'action', 'relation', 'mode', 'reason', 'why', 'form', 'type']);
const out = [];
const walk = (v, key) => {
  if (typeof v === 'string') { if (!ENUMS.has(key)) out.push(v); }
  else if (Array.isArray(v)) v.forEach((x) => walk(x, key));
  else if (v && typeof v === 'object') for (const k in v) walk(v[k], k);
};
for (const s of document.querySelectorAll('script[type="application/json"]:not(#ctrans-lang)')) {
  try { walk(JSON.parse(s.textContent), ''); } catch (e) { out.push(s.textContent); }
}
return out.join(' ');
"""

# The reader at work: a line picked, steps taken in pass 1 and in the run, a matrix cell pinned.
WORK = r"""
const click = (sel) => { const e = document.querySelector(sel); if (e) e.click(); };
window.ctransSelectLine && window.ctransSelectLine(2);
for (let k = 0; k < 4; ++k) click('#step-forward');
click('#step-play'); click('#step-play');
click('#asm-interleaved');
const cell = document.querySelector('#matrix td[data-value]:not([data-value="0"])') || document.querySelector('#matrix td[data-value]');
if (cell) cell.click();
for (const id of ['#exec-step', '#exec-step', '#exec-over', '#exec-last']) click(id);
// In predict mode: each question answered with its last choice (wrong, often: the why shows),
// then the answer asked for.
for (const q of document.querySelectorAll('.predict')) {
  const choices = q.querySelectorAll('.predict-choice');
  if (choices.length) choices[choices.length - 1].click();
  const check = q.querySelector('.predict-check'); if (check) check.click();
  const reveal = q.querySelector('.predict-reveal'); if (reveal) reveal.click();
}
"""


class Languages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cats = catalogs()
        en = cls.cats['en']
        cls.vocab = {w.lower() for t in en.values() for w in WORD.findall(t)}

    def test_every_catalog_has_the_english_keys(self):
        en = self.cats['en']
        bases = plural_bases(en)
        self.assertGreater(len(self.cats), 1)
        for lang, cat in self.cats.items():
            with self.subTest(lang=lang):
                ours = {k for k in cat if not k.startswith(OWN)}
                self.assertEqual(sorted({base(k, bases) for k in en} - {base(k, bases) for k in ours}), [], 'missing in ' + lang)
                self.assertEqual(sorted({base(k, bases) for k in ours} - {base(k, bases) for k in en}), [], 'not in en: ' + lang)
                for k, t in cat.items():
                    if k.startswith(OWN):
                        continue
                    english = [v for e, v in en.items() if base(e, bases) == base(k, bases)]
                    allowed = {p for v in english for p in PARAM.findall(v)} | {'n'}
                    self.assertEqual(sorted(set(PARAM.findall(t)) - allowed), [], lang + ': ' + k)
                    self.assertTrue(t.strip() or not any(v.strip() for v in english), lang + ': empty ' + k)
        # The command line's English is the program's own: only other languages hold its keys.
        self.assertEqual([k for k in en if k.startswith(OWN)], [])

    def test_plurals_have_every_form(self):
        d = browser.start()
        try:
            for lang, cat in self.cats.items():
                forms = d.execute_script('return new Intl.PluralRules(arguments[0]).resolvedOptions().pluralCategories', lang)
                for b in sorted(plural_bases(self.cats['en'])):
                    with self.subTest(lang=lang, key=b):
                        self.assertEqual(sorted(f for f in forms if b + '.' + f not in cat), [])
        finally:
            browser.stop(d)

    def untranslated(self, d, data_words):
        """The texts shown that hold a word of the English catalog (the run's own words aside)."""
        bad = []
        for where, text in d.execute_script(SHOWN):
            words = [w for w in WORD.findall(NAMES.sub(' ', text))
                     if w.lower() in self.vocab and w.lower() not in data_words and w.lower() not in NAMEWORDS]
            if words:
                bad.append((where, text[:120], words[:4]))
        return bad

    def check_page(self, d, path, fragment):
        d.get('about:blank')
        d.get('file://' + os.path.abspath(path) + fragment)
        WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
        data_words = {w.lower() for w in WORD.findall(d.execute_script(DATA_TEXTS))}
        self.assertEqual(d.execute_script('return document.documentElement.lang'), 'ru')
        self.assertEqual(self.untranslated(d, data_words), [], 'as drawn: ' + path)
        d.execute_script(WORK)
        self.assertEqual(self.untranslated(d, data_words), [], 'worked: ' + path)
        # Every sentence came from the Russian catalog whole.
        self.assertEqual(d.execute_script(r"return document.body.innerText.match(/\[[a-z0-9]+(\.[a-z0-9]+)+\]|\{[a-z]+\}/g) || []"), [])
        self.assertEqual(browser.severe(d), [], path)

    def test_pages_in_russian_by_fragment(self):
        d = browser.start()
        try:
            for given in PAGES:
                # PAGE or PAGE#PARAMETERS (predict, say): opened with lang=ru besides.
                path, _, more = given.partition('#')
                with self.subTest(page=os.path.basename(given)):
                    self.check_page(d, path, '#lang=ru' + ('&' + more if more else ''))
        finally:
            browser.stop(d)

    def test_page_in_russian_by_the_browsers_language(self):
        d = browser.start(lang='ru')
        # A stage page of those given (an overview page has no Outcome section).
        stage = next(p.partition('#')[0] for p in PAGES if 'overview' not in os.path.basename(p))
        try:
            self.check_page(d, stage, '')
            # lang=en in the address wins over the browser's language.
            d.get('about:blank')
            d.get('file://' + os.path.abspath(stage) + '#lang=en')
            WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
            self.assertEqual(d.execute_script('return document.documentElement.lang'), 'en')
            self.assertEqual(d.find_element(By.CSS_SELECTOR, '#outcome h2').text, self.cats['en']['section.outcome'])
        finally:
            browser.stop(d)


if __name__ == '__main__':
    PAGES.extend(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=1)
