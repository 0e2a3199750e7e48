#!/usr/bin/python3
# tests/browser/test_against.py CTRANS: pages made with --html --against in headless Chromium:
# the summary's sentences as the page words them, the rows marked in the lists, the removed
# line's place, the outputs line by line, a link selecting its line, and the same text saying
# that nothing changed.
import os, subprocess, sys, tempfile
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser

ctrans = sys.argv[1]
work = tempfile.mkdtemp(prefix='ctrans-against-')
OLD = '#\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = a + 1 ;\nprint ( b ) ;\n}\n'
NEW = '#\nvoid main ( ) {\nint a , int b ;\nb = a - 1 ;\nprint ( b ) ;\nb = a ;\n}\n'


def write(name, text):
    with open(os.path.join(work, name), 'w') as f:
        f.write(text)
    return os.path.join(work, name)


def page(old, new, name, *more):
    out = os.path.join(work, name + '.html')
    subprocess.run([ctrans, '-C', work, '--html', out, '--against', write(name + '_old.cpp', old),
                    *more, write(name + '.cpp', new)], check=True, stderr=subprocess.DEVNULL)
    return 'file://' + out


failures = []


def check(what, got, want):
    if got != want:
        failures.append('%s: %r, expected %r' % (what, got, want))


d = browser.start()
try:
    d.get(page(OLD, NEW, 'changed', '--input', write('in.txt', '5\n')))
    check('ready', d.execute_script('return document.body.dataset.ready'), '1')
    summary = [(li.get_attribute('data-change'), li.get_attribute('data-line'), li.find_element(By.CSS_SELECTOR, ':scope > a, :scope > span').text)
               for li in d.find_elements(By.CSS_SELECTOR, '#against-summary > li')]
    check('summary', summary, [
        ('removed', '0', 'line 4 of changed_old.cpp removed: it gave 3 lexemes, 6 steps, 2 entries, 6 asm lines'),
        ('changed', '4', 'line 4 changed: 1 lexeme, 7 steps, 1 entry, 1 triad, 1 asm line differ'),
        ('added', '6', 'line 6 added: it gives 4 lexemes, 11 steps, 3 entries, 2 asm lines'),
    ])
    check('first in the navigation', d.find_element(By.CSS_SELECTOR, 'nav a').get_attribute('href').endswith('#against'), True)
    check('section first', d.execute_script("return document.querySelector('main > section').id"), 'against')
    # Rows marked: the source's changed and added lines, the line after the removed one; the
    # asm line of "-" changed (its old text kept), the assembly of line 6 added.
    marked = lambda lst, cls: [r.get_attribute('data-index') for r in d.find_elements(By.CSS_SELECTOR, '.vlist[data-list=%s] .row.%s' % (lst, cls))]
    check('source changed', marked('source', 'against-changed'), ['3'])
    check('source added', marked('source', 'against-added'), ['5'])
    check('source after the removed line', marked('source', 'against-removed-before'), [])  # it is the changed one
    asm_changed = d.find_elements(By.CSS_SELECTOR, '.vlist[data-list=asm] .row.against-changed')
    check('asm changed rows', ['sub bl, cl' in r.text for r in asm_changed], [True])
    check('asm added rows', len(marked('asm', 'against-added')), 2)
    check('stream changed', len(marked('stream', 'against-changed')) >= 1, True)
    # The removed line's entries, and what the changed one had, behind its details.
    details = d.find_elements(By.CSS_SELECTOR, '#against-summary > li[data-change=removed] li.gone')
    check('gone entries', len(details), 3 + 6 + 2 + 6)
    # The outputs: 6 before, -1 now (a is no longer read).
    check('output says', d.find_element(By.ID, 'against-output-says').get_attribute('data-differ'), '1')
    lines = [(s.get_attribute('data-change'), s.text) for s in d.find_elements(By.CSS_SELECTOR, '#against-output .out-line')]
    check('output lines', lines, [('changed', '-1')])
    # A sentence's link selects its line.
    d.find_element(By.CSS_SELECTOR, '#against-summary > li[data-change=changed] > a').click()
    check('selected', d.execute_script('return document.body.dataset.selectedLine'), '4')
    check('console', browser.severe(d), [])

    d.get(page(OLD, OLD, 'same'))
    check('same text', d.find_element(By.ID, 'against-same').text, 'No change: the text and every stage are as in same_old.cpp.')
    check('no marks', len(d.find_elements(By.CSS_SELECTOR, '.row.against-added, .row.against-changed')), 0)
    check('console', browser.severe(d), [])
finally:
    browser.stop(d)
    subprocess.run(['rm', '-rf', work])

for f in failures:
    print('FAIL', f)
print('%d passed, %d failed' % (1 if not failures else 0, 1 if failures else 0))
sys.exit(1 if failures else 0)
