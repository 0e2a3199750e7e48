#!/usr/bin/python3
# Writes docs/page-predict.png (pass 1 in predict mode on the worked example: a wrong relation
# explained), docs/page-predict-asm.png (the assembly in predict mode: a triad's lines picked with
# one of another triad's, explained) and docs/page-exercise.png (the worked example's exercise page laid out for paper:
# the sheet's first part). Usage: CTRANS=path/to/ctrans predict_screenshots.py
import os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import browser  # noqa: E402
from screenshots import show  # noqa: E402


def page(tmp, name, *extra):
    out = os.path.join(tmp, name + '.html')
    subprocess.run([os.environ['CTRANS'], '-C', tmp, '--html', out, *extra,
                    os.path.join(ROOT, 'examples', 'worked_example.cpp')], stderr=subprocess.DEVNULL)
    return 'file://' + out


def main():
    docs = os.path.join(ROOT, 'docs')
    d = browser.start(1200, 760)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            show(d, page(tmp, 'we') + '#predict')
            js = d.execute_script
            panel = "document.querySelector('#predict-pass1-panel')"
            # Step 3 shifts; step 4 reduces, and the student says "less" for it.
            for _ in range(3):
                js("document.getElementById('step-forward').click()")
            for value in ('less', 'shift'):
                js(panel + ".querySelector('.predict-choice[data-value=\"%s\"]').click()" % value)
            js("document.getElementById('step-forward').click()")
            js(panel + ".querySelector('.predict-choice[data-value=\"less\"]').click()")
            js("document.getElementById('pass1').scrollIntoView()")
            d.save_screenshot(os.path.join(docs, 'page-predict.png'))
            # The assembly: the function head answered, then the triad T0 = y * 2 with a line of
            # the next triad picked among its own.
            asm = "document.querySelector('#predict-assembly-panel')"
            pick = lambda v: js(asm + ".querySelector('.predict-choice[data-value=\"%s\"]').click()" % v)
            js("document.getElementById('asm-next').click()")
            for value in ('sum:', 'mov x, al', 'mov y, bl'):
                pick(value)
            js(asm + ".querySelector('.predict-check').click()")
            js("document.getElementById('asm-next').click()")
            own = ('mov al, y', 'mov bl, 2', 'mul bl', 'mov T0,  al')
            values = js("return [...%s.querySelectorAll('.predict-choice')].map(b => b.dataset.value)" % asm)
            for value in own[:2] + (next(v for v in values if v not in own),):
                pick(value)
            js(asm + ".querySelector('.predict-check').click()")
            js("document.getElementById('assembly').scrollIntoView()")
            d.save_screenshot(os.path.join(docs, 'page-predict-asm.png'))
            with open(os.path.join(tmp, 'in.txt'), 'w') as f:
                f.write('5\n')
            show(d, page(tmp, 'ex', '--exercise', '--input', os.path.join(tmp, 'in.txt')))
            d.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
            js("window.dispatchEvent(new Event('beforeprint'))")
            js("document.getElementById('exercise-sheet').scrollIntoView()")
            d.save_screenshot(os.path.join(docs, 'page-exercise.png'))
    finally:
        browser.stop(d)


if __name__ == '__main__':
    main()
