#!/usr/bin/python3
# Writes the stage page's sample data (report/sample/small.json, error.json) and, with --big OUT,
# a big cut run for the size test. Grammar tables come from the golden reports; the trace comes
# from a small replica of the recognizer; postfix, triads and asm of the samples are written out here.
import json, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GOLDEN = os.path.join(ROOT, 'tests', 'golden')

NT_NAMES = ['PROGRAM', 'FUNCLIST', 'FUNC', 'DECLLIST', 'PARAMS', 'MAINFUNC', 'BLOCK', 'STMTLIST',
            'STMT', 'EXPR', 'TERM', 'FACTOR', 'ARGLIST', 'COND', 'IDENT']
WORDS = ['int', 'void', 'if', 'else', 'main', 'print', 'scan', 'return', 'number', 'identifier']
DELIMS = '+-*/=><();#,{}'
RULES = """400:35 401 405|400:35 405|401:402|401:401 402|402:300 414 404 406|404:40 41|404:40 403 41
|403:300 414|403:403 44 300 414|406:123 407 59 125|405:301 304 40 41 406|405:300 304 40 41 406
|407:408|407:407 59 408|407:403 59 408|408:414 61 409|408:306 414|408:305 40 409 41
|408:307 40 409 41|408:302 40 413 41 406|409:410|409:409 43 410|409:409 45 410|410:411
|410:410 42 411|410:410 47 411|411:308|411:40 409 41|411:414|411:414 40 41|411:414 40 412 41
|412:409|412:412 44 409|413:409 61 61 409|413:409 62 409|413:409 62 61 409|413:409 60 409
|413:409 60 61 409|414:309"""
TAB2 = [('$Pri', '='), ('$Plu', '+'), ('$Min', '-'), ('$Mul', '*'), ('$Dlv', '/'), ('$Lpr', '('),
        ('$Rpr', ')'), ('$Men', '<'), ('$Bol', '>'), ('$Equ', '='), ('$MR', '<'), ('$BR', '>'),
        ('$Zpt', ','), ('$Tzp', ';'), ('!', '!'), ('S', 'S'), ('R', 'R'), ('F', 'F'), ('P', 'P'),
        ('Fun', 'W'), ('Per', 'D'), ('main', 'M')]
OPS = {'$Pri': '=', '$Plu': '+', '$Min': '-', '$Mul': '*', '$Dlv': '/', '$Lpr': '(', '$Rpr': ')',
       '$Men': '<', '$Bol': '>', '$Equ': '==', '$MR': '<=', '$BR': '>=', '$Zpt': ',', '$Tzp': ';',
       '!': 'jump if false', 'S': 'scan', 'R': 'return', 'F': 'if', 'P': 'print',
       'Fun': 'function', 'Per': 'arguments', 'main': 'main'}
ROW_OF = {'=': 0, '+': 1, '-': 2, '*': 3, '/': 4, '(': 5, ')': 6, '<': 7, '>': 8, '==': 9,
          '<=': 10, '>=': 11, ',': 12, ';': 13, '{': 14, '}': 15}


def grammar():
    rules = []
    for n, text in enumerate(RULES.replace('\n', '').split('|')):
        lhs, rhs = text.split(':')
        rules.append({'number': n, 'lhs': int(lhs), 'rhs': [int(c) for c in rhs.split()]})
    tab = open(os.path.join(GOLDEN, 'tab.txt')).read().split('\n')
    tab = [l.strip() for l in tab]
    lu = [[int(c) for c in l.split()] for l in tab[1:16]]
    ru = [[int(c) for c in l.split()] for l in tab[17:32]]
    sets = [{'nt': 400 + i, 'lu': lu[i], 'ru': ru[i]} for i in range(15)]
    matrix = [[int(c) for c in l.split()] for l in open(os.path.join(GOLDEN, 'mp.txt')) if l.strip()]
    ltr, rtr, cur = [], [], None
    for l in open(os.path.join(GOLDEN, 'tr.txt')):
        if 'LTR' in l: cur = ltr
        elif 'RTR' in l: cur = rtr
        elif l.strip(): cur.append([int(c) for c in l.split()])
    return rules, sets, matrix, ltr, rtr


def symbols():
    codes = list(range(400, 415)) + list(range(300, 310)) + [ord(c) for c in DELIMS]
    names = NT_NAMES + WORDS + list(DELIMS)
    return codes, [{'code': c, 'name': n} for c, n in zip(codes, names)]


def why(rules, sets, matrix, ltr, rtr, codes):
    idx = {c: i for i, c in enumerate(codes)}
    lu = {s['nt']: s['lu'] for s in sets}
    ru = {s['nt']: s['ru'] for s in sets}
    cells = {}
    def add(x, y, reason):
        lst = cells.setdefault((idx[x], idx[y]), [])
        if reason not in lst: lst.append(reason)
    for r in rules:
        rhs = r['rhs']
        for j in range(len(rhs) - 1):
            add(rhs[j], rhs[j + 1], {'kind': 'equal', 'rule': r['number']})
            if rhs[j + 1] >= 400:
                for y in lu[rhs[j + 1]]:
                    add(rhs[j], y, {'kind': 'less', 'rule': r['number'], 'nt': rhs[j + 1]})
            if rhs[j] >= 400:
                for x in ru[rhs[j]]:
                    add(x, rhs[j + 1], {'kind': 'greater', 'rule': r['number'], 'nt': rhs[j]})
    for t in ltr: add(t[0], t[1], {'kind': 'ltr', 'triple': t})
    for t in rtr: add(t[1], t[2], {'kind': 'rtr', 'triple': t})
    out = []
    for (i, j), reasons in sorted(cells.items()):
        if matrix[i][j] != 0:
            out.append([i, j, reasons])
    return out


def scan(lines):
    """Lexemes of the source: (code, lexref, line); fills tables 3 and 4."""
    idents, numbers, lex = [], [], []
    for n, text in enumerate(lines, 1):
        for m in re.finditer(r'[A-Za-z_]\w*|\d+|[<>=]=|\S', text):
            t = m.group()
            if t in WORDS[:8]: lex.append((300 + WORDS.index(t), [1, 300 + WORDS.index(t)], n, t))
            elif t[0].isdigit():
                numbers.append(int(t)); lex.append((308, [4, len(numbers) - 1], n, t))
            elif t[0].isalpha() or t[0] == '_':
                if t not in idents: idents.append(t)
                lex.append((309, [3, idents.index(t)], n, t))
            elif t == '#': lex.append((35, None, n, t))
            elif len(t) == 2: lex.append((ord(t[0]), [2, ROW_OF[t]], n, t)); lex.append((61, None, n, '='))
            else: lex.append((ord(t), [2, ROW_OF[t]], n, t))
    return idents, numbers, lex


class Recognizer:
    """The shift-reduce pass, recorded as actions (keep + pushed)."""
    def __init__(self, rules, matrix, ltr, rtr, codes):
        self.rules, self.m, self.ltr, self.rtr = rules, matrix, ltr, rtr
        self.idx = {c: i for i, c in enumerate(codes)}
        self.actions, self.stack, self.error = [], [], None

    def rel(self, a, b): return self.m[self.idx[a]][self.idx[b]]

    def act(self, line, inp, rel, what, rule, keep, pushed):
        self.actions.append([line, inp, rel, what, rule, keep, pushed])
        del self.stack[keep:]; self.stack.extend(pushed)

    def findhandle(self, rel):
        s, sp = self.stack, len(self.stack) - 1
        hp = sp
        if rel == 30: return hp, 30
        while True:
            if hp == 0: return 'Error3', rel
            rel = self.rel(s[hp - 1], s[hp])
            if rel == 0: return 'Error2', rel
            if rel in (100, 90): hp -= 1
            elif rel == 130:
                if hp < sp and [s[hp - 1], s[hp], s[hp + 1]] in self.ltr: return hp, 30
                hp -= 1
            elif rel == 30: return hp, 30
            else: return 'Error4', rel

    def matchrule(self, hp, m):
        s = self.stack
        m = max(m, 1)
        if hp >= 1 and s[hp - 1] == 414 and s[hp] == 40 and hp + 1 < len(s) and s[hp + 1] == 409: hp += 1
        for r in self.rules:
            k = len(r['rhs'])
            if s[hp:hp + k] == r['rhs'] and m in (k - 1, k): return hp, r
        return hp, None

    def reduce(self, line, inp, rel, hp=None, widen=False, decided=None):
        if hp is None:
            hp, rel = self.findhandle(rel)
            if isinstance(hp, str): return self.fail(hp, line, inp, rel)
        if widen: hp -= 1
        m = len(self.stack) - 1 - hp
        hp, r = self.matchrule(hp, m)
        if r is None: return self.fail('Error4', line, inp, rel)
        self.act(line, inp, decided, 'reduce', r['number'], hp, [r['lhs']])
        return rel

    def fail(self, what, line, inp, rel):
        self.act(line, inp, rel, what, 0, len(self.stack), [])
        self.error = (what, line)
        return None

    def run(self, lex):
        codes = [(c, n) for c, _, n, _ in lex] + [(-1, lex[-1][2])]
        for c, n in codes[:2]: self.act(n, c, None, 'push', 0, len(self.stack), [c])
        for c, n in codes[2:]:
            if c == -1: break
            if not self.step(c, n): return self
        self.act(codes[-1][1], None, None, 'end', 0, len(self.stack), [])
        return self

    def closeblock(self, n, c, before_func):
        hp, rel = self.findhandle(1)
        if isinstance(hp, str): return self.fail(hp, n, c, rel)
        if self.reduce(n, c, rel, hp, widen=True) is None: return None
        if self.reduce(n, c, 1) is None: return None
        if before_func:
            self.act(n, c, None, 'restore', 0, len(self.stack), [406])
            if self.reduce(n, c, 1) is None: return None
            if self.reduce(n, c, 30) is None: return None
        return True

    def step(self, c, n):
        while True:
            s = self.stack
            if s[-1] == 125 and self.closeblock(n, c, c in (300, 301)) is None: return False
            rel = found = self.rel(self.stack[-1], c)
            if rel == 0: self.fail('Error1', n, c, rel); return False
            if rel == 90:
                rel = -10 if len(s) >= 2 and [s[-2], s[-1], c] in self.rtr else 100
            if rel == -10:
                if self.reduce(n, c, 1, decided=found) is None: return False
                continue
            self.act(n, c, rel, 'shift', 0, len(self.stack), [c])
            return True


def lexeme_tables(idents, numbers, lex, temps_after):
    """Tables and stream; temps_after[k] = temporaries entered behind lexeme k of the stream."""
    stream, positions = [], []
    for k, (c, ref, n, t) in enumerate(lex):
        if ref is None: positions.append(None); continue
        positions.append(len(stream)); stream.append(ref + [n])
        for name in temps_after.get(k, []):
            idents.append(name); stream.append([3, len(idents) - 1, n])
    return stream, positions


def base(name, lines):
    rules, sets, matrix, ltr, rtr = grammar()
    codes, syms = symbols()
    return {
        'tool': 'ctrans 0.1.0',
        'source': {'name': name, 'lines': lines},
        'symbols': syms,
        'grammar': {'rules': rules, 'sets': sets, 'ltr': ltr, 'rtr': rtr},
        'matrix': matrix,
        'why': why(rules, sets, matrix, ltr, rtr, codes),
        'ops': OPS,
        'limits': {'entries': 200000, 'note': ''},
    }, Recognizer(rules, matrix, ltr, rtr, codes)


def finish(d, rec, lex, idents, numbers, stream, postfix, triads, temps, asm, messages):
    rec.run(lex)
    d['lexemes'] = {'keywords': WORDS[:8] + ['', ''],
                    'delimiters': [{'name': a, 'code': b} for a, b in TAB2],
                    'identifiers': [{'name': x, 'value': 0, 'isfunc': 1 if x in ('sum', 'f') else 0}
                                    for x in idents],
                    'numbers': numbers, 'stream': stream}
    d['trace'] = {'total': len(rec.actions), 'cut': False, 'actions': rec.actions}
    d['postfix'] = {'total': len(postfix), 'cut': False, 'entries': postfix}
    d['triads'], d['temps'] = triads, temps
    d['asm'] = {'total': len(asm), 'cut': False, 'lines': asm}
    ok = not any(m['pass'] in (1, 2) for m in messages)
    d['outcome'] = {'completed': True, 'failure': '', 'translated': ok, 'messages': messages,
                    'sizes': {'lines': len(d['source']['lines']), 'lexemes': len(stream),
                              'actions': len(rec.actions), 'postfix': len(postfix),
                              'triads': len(triads), 'asm': len(asm)}}
    keys = ['tool', 'source', 'outcome', 'symbols', 'grammar', 'matrix', 'why', 'lexemes', 'trace',
            'postfix', 'ops', 'triads', 'temps', 'asm', 'limits']
    return {k: d[k] for k in keys}


def small():
    lines = open(os.path.join(ROOT, 'examples', 'worked_example.cpp')).read().rstrip('\n').split('\n')
    d, rec = base('worked_example.cpp', lines)
    idents, numbers, lex = scan(lines)
    semis = [k for k, l in enumerate(lex) if l[3] == ';']
    at = lambda line: next(k for k in semis if lex[k][2] == line)
    temps_after = {at(5): ['T0', 'T1'], at(15): ['T2'], at(17): ['T3']}
    stream, pos = lexeme_tables(idents, numbers, lex, temps_after)
    I = {x: i for i, x in enumerate(idents)}
    P = lambda t, i, n: [t, i, n]
    postfix = [P(2, 19, 2), P(3, I['sum'], 2), P(3, I['x'], 2), P(3, I['y'], 2), P(2, 19, 2),
               P(5, I['s'], 5), P(2, 0, 5), P(3, I['T1'], 5),
               P(3, I['T0'], 5), P(2, 0, 5), P(3, I['y'], 5), P(2, 3, 5), P(4, 0, 5),
               P(3, I['T1'], 5), P(2, 0, 5), P(3, I['x'], 5), P(2, 1, 5), P(3, I['T0'], 5),
               P(2, 16, 6), P(3, I['s'], 6), P(2, 14, 7), P(2, 19, 7), P(2, 21, 8),
               P(2, 15, 11), P(5, I['n'], 11), P(5, I['m'], 12), P(2, 0, 12), P(3, I['sum'], 12),
               P(2, 20, 12), P(3, I['n'], 12), P(3, I['n'], 12), P(2, 20, 12),
               P(2, 17, 13), P(3, I['m'], 13), P(2, 8, 13), P(3, I['n'], 13), P(0, 47, 13),
               P(2, 14, 13), P(5, I['m'], 15), P(2, 0, 15), P(3, I['T2'], 15),
               P(3, I['T2'], 15), P(2, 0, 15), P(3, I['m'], 15), P(2, 2, 15), P(3, I['n'], 15),
               P(5, I['n'], 17), P(2, 0, 17), P(3, I['T3'], 17),
               P(3, I['T3'], 17), P(2, 0, 17), P(3, I['n'], 17), P(2, 4, 17), P(4, 1, 17),
               P(2, 18, 18), P(3, I['m'], 18)]
    # Triads name lexeme-stream positions: find each operand on its line.
    def sp(line, text, nth=0):
        hits = [pos[k] for k, l in enumerate(lex) if l[2] == line and l[3] == text]
        return hits[nth]
    tpos = lambda name: next(i for i, e in enumerate(stream) if e[0] == 3 and idents[e[1]] == name)
    triads = [[tpos('T0'), sp(5, 'y'), sp(5, '*'), sp(5, '2'), 5],
              [tpos('T1'), sp(5, 'x'), sp(5, '+'), tpos('T0'), 5],
              [tpos('T2'), sp(15, 'm', 1), sp(15, '-'), sp(15, 'n'), 15],
              [tpos('T3'), sp(17, 'n', 1), sp(17, '/'), sp(17, '3'), 17]]
    asm_text = open(os.path.join(GOLDEN, 'worked_example.asm')).read().replace('\r', '').rstrip('\n').split('\n')
    # The source line of each asm line, by ranges of asm line numbers (1-based, inclusive).
    ranges = [(14, 16, 2), (17, 22, 5), (23, 26, 5), (27, 28, 6), (29, 29, 7), (30, 30, 8),
              (31, 35, 11), (36, 38, 12), (39, 41, 13), (42, 47, 15), (48, 53, 17), (54, 58, 18),
              (59, 61, 19)]
    def line_of(k):
        return next((n for a, b, n in ranges if a <= k <= b), 0)
    asm = [[t, line_of(k)] for k, t in enumerate(asm_text, 1)]
    msgs = [{'text': 'Finich!', 'line': 0, 'pass': 0, 'box': True}]
    return finish(d, rec, lex, idents, numbers, stream, postfix, triads, ['T0', 'T1', 'T2', 'T3'],
                  asm, msgs)


def error():
    lines = ['#', 'void main()', '{', 'int a, int b;', 'scan a;', 'b = a c;', 'print (b);', '}']
    d, rec = base('error1.cpp', lines)
    idents, numbers, lex = scan(lines)
    stream, _ = lexeme_tables(idents, numbers, lex, {})
    postfix = [[2, 21, 2], [2, 15, 5], [5, 0, 5], [5, 1, 6], [2, 0, 6], [3, 0, 6]]
    msgs = [{'text': 'Error1', 'line': 6, 'pass': 1, 'box': False},
            {'text': 'Sintaksis Error!', 'line': 0, 'pass': 0, 'box': True},
            {'text': 'Ne sovpadaut lexsemi lex=309 \u0438 lx=125 v stroke nst=6', 'line': 6,
             'pass': 2, 'box': False},
            {'text': 'Oshibka sintaksisa v stroke nst=6. Lexsema lex=309', 'line': 6, 'pass': 2,
             'box': False},
            {'text': 'Finich!', 'line': 0, 'pass': 0, 'box': True}]
    return finish(d, rec, lex, idents, numbers, stream, postfix, [], [], [], msgs)


def big(statements, limit):
    """A long main function of `a = b + c ;` lines; lists beyond `limit` entries are cut."""
    lines = ['#', 'void main()', '{', 'int a, int b, int c;'] + ['a = b + c;'] * statements + ['}']
    d, rec = base('big.cpp', lines)
    idents, numbers, lex = scan(lines)
    semis = [k for k, l in enumerate(lex) if l[3] == ';'][1:]
    temps = ['T%d' % i for i in range(statements)]
    stream, _ = lexeme_tables(idents, numbers, lex, {k: [t] for k, t in zip(semis, temps)})
    postfix, asm, triads = [[2, 21, 2]], [['.386', 0], ['.model flat, stdcall', 0], ['.data', 0]], []
    asm += [['%s db   0' % x, 0] for x in ['a', 'b', 'c'] + temps] + [['start:', 2]]
    for i in range(statements):
        n, t = 5 + i, 3 + i
        postfix += [[5, 0, n], [2, 0, n], [3, t, n], [3, t, n], [2, 0, n], [3, 1, n], [2, 1, n], [3, 2, n]]
        asm += [['mov bl, b', n], ['mov cl, c', n], ['add bl, cl', n], ['mov T%d,  bl' % i, n],
                ['mov al, T%d' % i, n], ['mov a, al', n]]
    asm += [['mov ah,4h', 0], ['int 21h', 0], ['end start', 0]]
    out = finish(d, rec, lex, idents, numbers, stream, postfix, triads, temps, asm,
                 [{'text': 'Finich!', 'line': 0, 'pass': 0, 'box': True}])
    left = []
    for key, lst in (('trace', 'actions'), ('postfix', 'entries'), ('asm', 'lines')):
        if len(out[key][lst]) > limit:
            out[key][lst] = out[key][lst][:limit]; out[key]['cut'] = True; left.append(key)
    out['limits'] = {'entries': limit, 'note': '%s: only the first %d entries are kept' % (', '.join(left), limit)}
    return out


def write(path, data):
    with open(path, 'w') as f:
        json.dump(data, f, separators=(',', ':'), ensure_ascii=False)


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--big':
        write(sys.argv[2], big(30000, 200000))
    else:
        out = os.path.join(ROOT, 'report', 'sample')
        write(os.path.join(out, 'small.json'), small())
        write(os.path.join(out, 'error.json'), error())
