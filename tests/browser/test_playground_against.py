#!/usr/bin/python3
# tests/browser/test_playground_against.py PLAYGROUND: the playground's Compare with... in
# headless Chromium: a pinned version, then the last translated text, each giving the page's
# Comparison of the edit made since.
import sys, time
import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

failures = []
d = browser.start()


def wait(f, t=60):
    end = time.time() + t
    while time.time() < end:
        try:
            v = f()
            if v:
                return v
        except Exception:
            pass
        time.sleep(0.2)
    return None


def shown():
    return d.find_element(By.CSS_SELECTOR, '#stages iframe:not(.pending)')


def summary():
    d.switch_to.default_content()
    d.switch_to.frame(shown())
    try:
        return [li.text.split('\n')[0] for li in d.find_elements(By.CSS_SELECTOR, '#against-summary > li')]
    finally:
        d.switch_to.default_content()


def edit(old, new):
    d.execute_script("const e = document.getElementById('source'); e.value = e.value.replace(arguments[0], arguments[1]);"
                     "e.dispatchEvent(new Event('input'));", old, new)


try:
    d.get('file://' + os.path.abspath(sys.argv[1]))
    wait(shown)
    d.find_element(By.ID, 'pin').click()
    edit('s = x + y * 2;', 's = x - y * 2;')
    want = ['line 5 changed: 1 lexeme, 6 steps, 1 entry, 1 triad, 1 asm line differ']
    got = wait(lambda: summary() == want and want) or summary()
    if got != want:
        failures.append('pinned: %r' % got)
    Select(d.find_element(By.ID, 'against')).select_by_value('last')
    edit('n = n / 3;\n', '')
    got = wait(lambda: summary()[:1] == ['line 17 of last-untitled.cpp removed: it gave 6 lexemes, 14 steps, 4 entries, 1 triad, 6 asm lines'] and summary()) or summary()
    if not got or not got[0].startswith('line 17 of '):
        failures.append('last: %r' % got)
    if browser.severe(d):
        failures.append('console: %r' % browser.severe(d))
finally:
    browser.stop(d)
for f in failures:
    print('FAIL', f)
print('%d passed, %d failed' % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
