#!/usr/bin/python3
# Puts report/page.css, a run's JSON data and report/page.js into report/page.html at its markers,
# as ctrans --html does, and writes the self-contained page: assemble.py DATA.json OUT.html
import os, sys

REPORT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'report')


def read(name):
    with open(os.path.join(REPORT, name), encoding='utf-8') as f:
        return f.read()


def assemble(data_text):
    page = read('page.html')
    parts = [('/*@CSS@*/', read('page.css')), ('@DATA@', data_text.replace('<', '\\u003c')),
             ('/*@JS@*/', read('page.js'))]
    out, rest = [], page
    for marker, text in parts:  # each marker once, in this order; text is never searched again
        head, sep, rest = rest.partition(marker)
        if not sep:
            raise SystemExit('marker %s missing or out of order in page.html' % marker)
        out += [head, text]
    return ''.join(out) + rest


if __name__ == '__main__':
    if len(sys.argv) != 3:
        raise SystemExit('usage: assemble.py DATA.json OUT.html')
    with open(sys.argv[1], encoding='utf-8') as f:
        html = assemble(f.read().strip())
    with open(sys.argv[2], 'w', encoding='utf-8') as f:
        f.write(html)
