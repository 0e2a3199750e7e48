#!/usr/bin/python3
# Writes docs/page-notes.png: the worked example's assembly with the line "mov al, T1" picked and
# its note under the list, and docs/page-notes-pass2.png: the postfix stream with the pointer on
# an entry of a triad.
# Usage: CTRANS=path/to/ctrans notes_screenshots.py
import os, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from screenshots import realpage, show  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402


def row(d, name, index):
    box = d.find_element(By.CSS_SELECTOR, '.vlist[data-list="%s"]' % name)
    d.execute_script('arguments[0].scrollIntoView({block: "start"}); window.scrollBy(0, -60);'
                     'arguments[0].scrollTop = Math.max(0, arguments[1] * 22 - 150);', box, index)
    time.sleep(0.2)
    return box.find_element(By.CSS_SELECTOR, '.rows .row[data-index="%d"]' % index)


def main():
    docs = os.path.join(ROOT, 'docs')
    d = browser.start(1400, 900)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            show(d, realpage(tmp, 'worked', os.path.join(ROOT, 'examples', 'worked_example.cpp')))
            r = row(d, 'asm', 24)
            r.click()
            ActionChains(d).move_to_element(d.find_element(By.CSS_SELECTOR, '#assembly h2')).perform()
            time.sleep(0.2)
            d.save_screenshot(os.path.join(docs, 'page-notes.png'))
            ActionChains(d).move_to_element(row(d, 'postfix', 16)).perform()
            time.sleep(0.2)
            d.save_screenshot(os.path.join(docs, 'page-notes-pass2.png'))
    finally:
        browser.stop(d)


if __name__ == '__main__':
    main()
