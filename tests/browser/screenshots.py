#!/usr/bin/python3
# Writes docs/page-SECTION.png, a screenshot of each main section of the stage page of the worked
# example with a line selected (the stepper at a step that read a conflict cell), docs/page-split.png
# (the source beside the assembly, at 1400x900), docs/page-error.png: a source with Error1 as
# its page opens, docs/page-execution.png: the program's run on an input, stepped into a call,
# docs/page-runtime.png: a run that ended in a runtime error as its page opens, and
# docs/page-small.png: pass 1 on a 1024x768 screen.
# Usage: CTRANS=path/to/ctrans screenshots.py
import subprocess, os, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

SECTIONS = ['outcome', 'source', 'lexemes', 'grammar', 'relations', 'pass1', 'pass2', 'assembly']


def realpage(tmp, name, source, extra=()):
    """The page ctrans itself writes for `source` (CTRANS names the program)."""
    out = os.path.join(tmp, name + '.html')
    os.makedirs(os.path.join(tmp, name), exist_ok=True)
    subprocess.run([os.environ['CTRANS'], '-C', os.path.join(tmp, name), '--html', out, *extra, source],
                   stderr=subprocess.DEVNULL)
    return 'file://' + out


def show(d, url):
    d.get(url)
    while d.execute_script('return document.body.dataset.ready') != '1':
        time.sleep(0.05)
    # The sticky header would cover the top of each section shot.
    d.execute_script("document.querySelector('header.top').style.position = 'static'")


def main():
    docs = os.path.join(ROOT, 'docs')
    d = browser.start(1400, 900)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, 'error1.cpp')
            with open(bad, 'w') as f:
                f.write('#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n')
            # As a page with an error opens: the Outcome explains it beside the source.
            d.get(realpage(tmp, 'error', bad))
            while d.execute_script('return document.body.dataset.ready') != '1':
                time.sleep(0.05)
            d.save_screenshot(os.path.join(docs, 'page-error.png'))
            show(d, realpage(tmp, 'small', os.path.join(ROOT, 'examples', 'worked_example.cpp')))
            d.find_element(By.CSS_SELECTOR, '.vlist[data-list="source"] .row[data-line="5"]').click()
            # A reduce after a conflict that an RTR triple settled: the search for its handle drawn.
            conflict = d.execute_script("""const F = JSON.parse(document.getElementById('ctrans-data').textContent).facts;
                return F.steps.findIndex((s) => s[4] >= 0 && F.settlements[s[4]][2] === 'rtr' && s[5] >= 0) + 1;""")
            step = d.find_element(By.ID, 'step-input')
            step.clear(); step.send_keys(str(conflict))
            d.find_element(By.ID, 'step-go').click()
            d.find_element(By.CSS_SELECTOR, '#matrix td[data-row="14"][data-col="32"]').click()
            d.find_element(By.ID, 'asm-interleaved').click()
            d.execute_script('window.scrollTo(0, 0)')
            for s in SECTIONS:
                d.find_element(By.ID, s).screenshot(os.path.join(docs, 'page-%s.png' % s))
            d.execute_script("document.querySelector('header.top').style.position = ''")
            d.execute_script("document.getElementById('assembly').scrollIntoView({block: 'start'})")
            time.sleep(0.2)
            d.save_screenshot(os.path.join(docs, 'page-split.png'))
            # The program's run on an input, a few steps in, inside a call.
            given = os.path.join(tmp, 'sum.in')
            with open(given, 'w') as f:
                f.write('4 1 2 3 4\n')
            show(d, realpage(tmp, 'run', os.path.join(ROOT, 'examples', 'sum.cpp'), ('--input', given)))
            for _ in range(6):
                d.find_element(By.ID, 'exec-step').click()
            d.execute_script("document.getElementById('execution').scrollIntoView({block: 'start'})")
            time.sleep(0.2)
            d.save_screenshot(os.path.join(docs, 'page-execution.png'))
            # A run that ended in a runtime error, as its page opens: the error first.
            divzero = os.path.join(tmp, 'divzero.cpp')
            with open(divzero, 'w') as f:
                f.write('#\nint half ( int x ) {\nreturn ( x / 2 ) ;\n}\nvoid main ( ) {\nint a , int b ;\nscan a ;\n'
                        'b = half ( a ) ;\nprint ( b ) ;\nprint ( a / b ) ;\n}\n')
            one = os.path.join(tmp, 'one.in')
            with open(one, 'w') as f:
                f.write('1\n')
            d.get(realpage(tmp, 'divzero', divzero, ('--input', one)))
            while d.execute_script('return document.body.dataset.ready') != '1':
                time.sleep(0.05)
            d.save_screenshot(os.path.join(docs, 'page-runtime.png'))
            # Pass 1 on a 1024x768 screen: the stack, the search for the handle and the forest first.
            d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {'width': 1024, 'height': 768, 'deviceScaleFactor': 1, 'mobile': False})
            d.get(realpage(tmp, 'small', os.path.join(ROOT, 'examples', 'worked_example.cpp')))
            while d.execute_script('return document.body.dataset.ready') != '1':
                time.sleep(0.05)
            d.execute_script('arguments[0].value = arguments[1]; document.getElementById("step-go").click();',
                             d.find_element(By.ID, 'step-input'), str(conflict))
            d.find_element(By.CSS_SELECTOR, 'nav a[href="#pass1"]').click()
            time.sleep(0.2)
            d.save_screenshot(os.path.join(docs, 'page-small.png'))
    finally:
        browser.stop(d)


if __name__ == '__main__':
    main()
