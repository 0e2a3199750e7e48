#!/usr/bin/python3
# Writes docs/page-russian.png (the worked example's page in Russian, opened at pass 1's step 30
# by its address) and docs/playground-link.png (the playground with its link copied).
# Usage: lang_screenshots.py CTRANS PLAYGROUND.html
import os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402
import test_links  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def main(ctrans, playground):
    docs = os.path.join(ROOT, 'docs')
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, 'worked_example.html')
        subprocess.run([ctrans, '-C', tmp, '--html', page, os.path.join(ROOT, 'examples', 'worked_example.cpp')],
                       stderr=subprocess.DEVNULL, check=False)
        d = browser.start(1400, 900)
        try:
            d.get('file://' + page + '#lang=ru&section=pass1&step=30')
            WebDriverWait(d, 60).until(lambda d: d.execute_script('return document.body.dataset.ready') == '1')
            d.save_screenshot(os.path.join(docs, 'page-russian.png'))
            test_links.ARGS['playground'] = os.path.abspath(playground)
            test_links.open_playground(d, '#section=pass1&step=12')
            d.execute_script("const h = document.getElementById('first-hint'); if (h) h.remove();")
            test_links.copy_link(d)
            d.save_screenshot(os.path.join(docs, 'playground-link.png'))
        finally:
            browser.stop(d)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
