#!/usr/bin/python3
# tests/browser/test_overview.py CTRANS: a class through one batch (--html-dir, --tests, --report)
# in headless Chromium. The class is a generated lab program and hand-edited copies of it: one
# right, one with a wrong line of output, one dividing by zero, one with a second definition of a
# function (a warning), and four that do not translate (Error1, Error1 before a pass-2 error,
# Error2, Error4). The overview's rows, its sorting and filters, each row's link to its page, the
# first error worded as that page words it, and a failing test's link in a page opening the
# execution stepper at the step that printed the wrong line (or failed). With OVERVIEW_SCREENSHOT=
# FILE it also keeps a screenshot of the overview in FILE.
import os, re, shutil, subprocess, sys, tempfile
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser

ctrans = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix='ctrans-overview-')
failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s: %r, expected %r' % (what, got, want))


def write(path, text):
    path = os.path.join(work, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


# The reference: scans m, prints m and then a value made from it (3 -> "3", "-5"; 8 -> "8",
# "-10"; 0 -> "0" alone, the if not taken).
ref = subprocess.run([ctrans, '--exercise-source', '8', '-'], check=True, capture_output=True, text=True).stdout
EDITS = {  # name: (what is replaced, by what)
    'ada': ('', ''),
    'ben': ('( m + ( y + 2 ) )', '( m - ( y + 2 ) )'),
    'cleo': ('q = ( q - 3 ) * 6 ;', 'q = 6 / ( q - 3 ) ;'),
    'dan': ('scan m ;', 'scan m m ;'),
    'eve': ('void main', 'int shape ( int q ) {\n  return ( q ) ;\n}\nvoid main'),
    'gus': ('scan m ;', 'scan m ;\n  5 ;'),
    'hal': ('y = shape ( m ) ;', 'y ( m ) = m ;'),
    'ivy': ('int m , int y ;', 'int m , y ;'),
}
for name, (old, new) in EDITS.items():
    assert old in ref, name
    write('src/%s.cpp' % name, ref.replace(old, new, 1))
for test, given, out in (('a', '3\n', '3\n-5\n'), ('b', '8\n', '8\n-10\n'), ('c', '0\n', '0\n')):
    write('tests/%s.in' % test, given)
    write('tests/%s.out' % test, out)
for made in ('out', 'pages', 'class'):
    os.makedirs(os.path.join(work, made))
run = subprocess.run([ctrans, '-C', 'out', '--html-dir', 'pages', '--tests', 'tests', '--report', 'class/overview.html']
                     + ['src/%s.cpp' % n for n in EDITS], cwd=work, capture_output=True, text=True)
check('exit status (tests fail)', run.returncode, 1)
if run.returncode != 1:
    print(run.stderr)

# What each row must say: outcome, warnings, first error's line and message, tests.
ROWS = {
    'ada': ('ok', 0, None, '3 of 3 passed'),
    'ben': ('ok', 0, None, '1 of 3 passed'),
    'cleo': ('ok', 0, None, '2 of 3 passed'),
    'dan': ('errors', 0, ('8', 'Error1'), 'not run: the source has errors'),
    'eve': ('warned', 1, None, '3 of 3 passed'),
    'gus': ('errors', 0, ('9', 'Error1'), 'not run: the source has errors'),
    'hal': ('errors', 0, ('9', 'Error2'), 'not run: the source has errors'),
    'ivy': ('errors', 0, ('7', 'Error4'), 'not run: the source has errors'),
}
overview = 'file://' + os.path.join(work, 'class', 'overview.html')
names = lambda d: [tr.get_attribute('data-name') for tr in d.find_elements(By.CSS_SELECTOR, '#overview tbody tr')]


def rows_say_their_runs(d):
    check('ready', d.execute_script('return document.body.dataset.ready'), '1')
    check('rows in order of name', names(d), sorted(EDITS))
    for tr in d.find_elements(By.CSS_SELECTOR, '#overview tbody tr'):
        name = tr.get_attribute('data-name')
        status, warnings, first, tests = ROWS[name]
        check(name + ' outcome', tr.get_attribute('data-status'), status)
        check(name + ' warnings', len(tr.find_elements(By.CSS_SELECTOR, 'td.warnings li')), warnings)
        error = tr.find_element(By.CSS_SELECTOR, 'td.error')
        got = None
        if error.text:
            got = (tr.get_attribute('data-line'), error.find_element(By.CSS_SELECTOR, '.message').text)
        check(name + ' first error', got, first)
        check(name + ' tests', tr.find_element(By.CSS_SELECTOR, 'td.tests').text, tests)
        check(name + ' page link', tr.find_element(By.CSS_SELECTOR, 'a.page-link').get_attribute('href'),
              'file://' + os.path.join(work, 'pages', name + '.html'))
    eve = d.find_elements(By.CSS_SELECTOR, 'tr[data-name=eve] td.warnings li')
    check('eve warning', [(w.get_attribute('data-kind'), w.text) for w in eve][:1] or None,
          [('definedtwice', 'The function shape is defined again on line 6; it was defined first on line 2.')])
    check('counts', d.find_element(By.ID, 'ov-counts').text, '4 of 8 translated; 2 with failing tests.')
    check('pages linked', d.find_element(By.ID, 'ov-nopages').is_displayed(), False)


def sorts_and_filters(d):
    head = lambda col: d.find_element(By.CSS_SELECTOR, 'th[data-column=%s] button' % col)
    head('tests').click()  # by the share passed: not run first, then 1/3, 2/3, 3/3 (ties by name)
    check('by tests', names(d), ['dan', 'gus', 'hal', 'ivy', 'ben', 'cleo', 'ada', 'eve'])
    check('ascending mark', d.find_element(By.CSS_SELECTOR, 'th[data-column=tests]').get_attribute('aria-sort'), 'ascending')
    head('tests').click()
    check('by tests, descending', names(d), ['eve', 'ada', 'cleo', 'ben', 'ivy', 'hal', 'gus', 'dan'])
    head('error').click()  # by the first error's line (none: 0)
    check('by error line', names(d), ['ada', 'ben', 'cleo', 'eve', 'ivy', 'dan', 'gus', 'hal'])
    head('name').click()
    show = Select(d.find_element(By.ID, 'ov-show'))
    for value, want in (('failing', ['ben', 'cleo']), ('errors', ['dan', 'gus', 'hal', 'ivy']),
                        ('warned', ['eve']), ('translated', ['ada', 'ben', 'cleo', 'eve']), ('all', sorted(EDITS))):
        show.select_by_value(value)
        check('show ' + value, names(d), want)
    find = d.find_element(By.ID, 'ov-find')
    find.send_keys('Error2')
    check('find Error2', names(d), ['hal'])
    find.clear()
    find.send_keys('nothing like it')
    check('find nothing', (names(d), d.find_element(By.ID, 'ov-none').is_displayed()), ([], True))
    find.clear()
    find.send_keys(' ')  # clear() sends no input event
    check('find cleared', names(d), sorted(EDITS))


# The first error in words: the overview's sentence is the one the source's own page gives under
# that message.
def errors_worded_as_their_pages_word_them(d):
    said = {}
    for name in ('dan', 'gus', 'hal', 'ivy'):
        d.get(overview)
        why = d.find_elements(By.CSS_SELECTOR, 'tr[data-name=%s] td.error .why' % name)
        said[name] = why[0].text if why else None
    for name, sentence in said.items():
        d.get('file://' + os.path.join(work, 'pages', name + '.html'))
        page = d.find_elements(By.CSS_SELECTOR, '#messages li.log .explain p.why')
        check(name + ' sentence as its page says it', sentence, page[0].text if page else 'no sentence on the page')


# A table of sources, one kind of first error each, through a batch of their own: each row's
# sentence is the one the source's page gives under its first message.
ERRORS = {
    'error1': '# void main ( ) { scan a a ; }\n',
    'error1_badchar': '#\nvoid main ( ) {\na = b @ c ;\n}\n',
    'error1_nonterminal': '# void main ( ) { a = b ; } }\n',
    'error1_noblock': '# void main ( ) { if ( a ) a = 1 ; }\n',
    'error2': '# void main ( ) { a = b ; } } a = b ;\n',
    'error2_block': '# void main ( ) {\na ( b ) = c ;\n}\n',
    'error3': 'int x ;\n',
    'error4_norule': '# void main ( ) { return ( a ; }\n',
    'error4_inside': 'a = b ;\n',
    'pass2_expect': '# int x ;\n',
    'pass2_call': '#\nvoid main ( ) {\nint a ;\na = f ( a ) + 1 ;\n}\n',
}


def table_of_errors_worded_as_their_pages_word_them(d):
    for name, text in ERRORS.items():
        write('errors/%s.cpp' % name, text)
    for made in ('errors/out', 'errors/pages'):
        os.makedirs(os.path.join(work, made))
    subprocess.run([ctrans, '-C', 'errors/out', '--html-dir', 'errors/pages', '--report', 'errors/overview.html']
                   + ['errors/%s.cpp' % n for n in ERRORS], cwd=work, capture_output=True)
    for lang in ('en', 'ru'):
        d.get('file://' + os.path.join(work, 'errors', 'overview.html') + '#lang=' + lang)
        said = {}
        for tr in d.find_elements(By.CSS_SELECTOR, '#overview tbody tr'):
            why = tr.find_elements(By.CSS_SELECTOR, 'td.error .why')
            said[tr.get_attribute('data-name')] = why[0].text if why else None
        check('error rows', sorted(said), sorted(ERRORS))
        for name, sentence in said.items():
            d.get('file://' + os.path.join(work, 'errors', 'pages', name + '.html') + '#lang=' + lang)
            page = d.find_elements(By.CSS_SELECTOR, '#messages li.log .explain p.why')
            check('%s (%s) sentence as its page says it' % (name, lang), sentence,
                  page[0].text if page else 'no sentence on the page')


def link_opens_its_page(d):
    d.get(overview)
    d.find_element(By.CSS_SELECTOR, 'tr[data-name=ben] a.page-link').click()
    check('the page opened', d.current_url, 'file://' + os.path.join(work, 'pages', 'ben.html'))
    check('its page ready', d.execute_script('return document.body.dataset.ready'), '1')
    summary = d.find_element(By.ID, 'tests-summary')
    check('its tests', (summary.get_attribute('data-passed'), summary.get_attribute('data-run')), ('1', '3'))


def stepper(d):
    box = d.find_element(By.ID, 'exec-stepper')
    return int(box.get_attribute('data-step')), d.find_element(By.ID, 'exec-output').text


def failing_test_opens_the_stepper(d, name, test, wrong):
    d.get('file://' + os.path.join(work, 'pages', name + '.html'))
    row = d.find_element(By.CSS_SELECTOR, '#tests-table tr[data-name=%s]' % test)
    link = row.find_element(By.CSS_SELECTOR, 'a.test-step-link')
    step = int(link.get_attribute('data-step'))
    d.execute_script('arguments[0].click()', link)
    check(name + ' test shown', d.find_element(By.ID, 'exec-test').get_attribute('data-test'), test)
    check(name + ' its input', d.find_element(By.ID, 'exec-input').text, {'a': '3', 'b': '8'}[test])
    at, output = stepper(d)
    check(name + ' at the failing step', at, step)
    if wrong is None:  # a runtime error: the step that failed, the last
        check(name + ' error shown', d.find_element(By.ID, 'exec-error').is_displayed(), True)
        check(name + ' the last step', d.find_element(By.ID, 'exec-input-step').get_attribute('max'), str(step))
    else:  # the step that printed the first wrong line; before it, not printed yet
        check(name + ' output at the step', output.split('\n')[-1], wrong)
        d.find_element(By.ID, 'exec-back').click()
        check(name + ' one step before', stepper(d)[1].split('\n')[-1] == wrong, False)
        # Predict mode asks of the test's run: the value the next step gives, or what it prints.
        d.find_element(By.ID, 'predict-execution').click()
        d.find_element(By.ID, 'exec-step').click()
        panel = d.find_element(By.ID, 'predict-execution-panel')
        check(name + ' predict asks of the test run', panel.get_attribute('data-state') != 'idle', True)
        d.find_element(By.ID, 'predict-execution').click()
    return step


def russian_overview(d):
    d.get(overview + '#lang=ru')
    check('ru ready', d.execute_script('return document.body.dataset.ready'), '1')
    text = d.find_element(By.TAG_NAME, 'body').text
    check('ru keys all found', re.findall(r'\[[a-z0-9.]+\]', text), [])
    check('ru title', d.title != 'ctrans: class overview' and 'Class overview' not in d.title, True)
    check('ru counts in Russian', re.search('[А-Яа-я]', d.find_element(By.ID, 'ov-counts').text) is not None, True)


d = browser.start(1400, 820)
try:
    d.get(overview)
    if os.environ.get('OVERVIEW_SCREENSHOT'):  # docs/overview.png: OVERVIEW_SCREENSHOT=docs/overview.png
        d.save_screenshot(os.environ['OVERVIEW_SCREENSHOT'])
    rows_say_their_runs(d)
    sorts_and_filters(d)
    check('overview console', browser.severe(d), [])
    errors_worded_as_their_pages_word_them(d)
    table_of_errors_worded_as_their_pages_word_them(d)
    link_opens_its_page(d)
    failing_test_opens_the_stepper(d, 'ben', 'a', '1')
    failing_test_opens_the_stepper(d, 'ben', 'b', '176')
    failing_test_opens_the_stepper(d, 'cleo', 'a', None)
    check('pages console', browser.severe(d), [])
    russian_overview(d)
finally:
    browser.stop(d)
    shutil.rmtree(work, ignore_errors=True)
if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('overview: all checks passed')
