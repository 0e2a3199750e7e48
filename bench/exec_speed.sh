#!/bin/bash
# Speed of the interpreter against the native program: PAIRS runs of each (default 11),
# alternating, on the 100,000-line benchmark program (gensource --lines 100000 --seed 1, with
# --vardiv VARDIV, default 100 as the benchmark's programs; VARDIV 0 runs further, since no
# divisor is then a variable that may be 0) and on a small program of long run (a tree of 2^20
# calls, bench/exec_tree.cpp). Prints min / median / max of: the native program's wall time
# (./prog < input), the interpreter's execute call and its preparation (execrun --stats), the
# whole of execrun (translation included) and of `ctrans --run` (translation, as, ld, run); the
# steps, steps per second, and the ratios of the interpreter's execute time to the native
# program's wall time and of execrun to ctrans --run.
# Usage: bench/exec_speed.sh [PAIRS] [VARDIV]; tools from $CTRANS_BENCH_BUILD (see run.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
PAIRS=${1:-11}
VARDIV=${2:-100}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCTRANS_GUI=OFF \
    -DCTRANS_TESTS=OFF -DCTRANS_BENCH=ON >/dev/null
cmake --build "$BUILD" --target ctrans gensource execrun >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bench/gensource" --lines 100000 --seed 1 --vardiv "$VARDIV" --out "$WORK/big.cpp"
awk 'BEGIN { srand(1); for (i = 0; i < 20000; i++)
    printf "%d%s", int(rand() * 4294967296) - 2147483648, (i % 7 ? " " : "\n") }' >"$WORK/big.in"
cp "$ROOT/bench/exec_tree.cpp" "$WORK/tree.cpp"
echo 20 >"$WORK/tree.in"
for p in big tree; do
    mkdir -p "$WORK/$p"
    "$BUILD/ctrans" --native -C "$WORK/$p" "$WORK/$p.cpp"
done
python3 - "$PAIRS" "$WORK" "$BUILD/bench/execrun" "$BUILD/ctrans" <<'PY'
import re, statistics, subprocess, sys, time
pairs, work, execrun, ctrans = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def run(cmd, inp):
    with open(inp, 'rb') as f:
        t = time.perf_counter()
        p = subprocess.run(cmd, stdin=f, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return time.perf_counter() - t, p
def mmm(v, scale=1e3, unit='ms'):
    return '%.3f / %.3f / %.3f %s' % (min(v) * scale, statistics.median(v) * scale, max(v) * scale, unit)
for name in ('big', 'tree'):
    inp = '%s/%s.in' % (work, name)
    native, whole, execute, prepare, steps, ctransrun = [], [], [], [], 0, []
    for i in range(pairs + 1):  # the first pair warms up and is not counted
        tn, pn = run(['%s/%s/prog' % (work, name)], inp)
        te, pe = run([execrun, '--stats', '%s/%s.cpp' % (work, name)], inp)
        if pn.stdout != pe.stdout or pn.returncode != pe.returncode:
            sys.exit('%s: the interpreter and the native program differ: status %d against %d'
                     % (name, pe.returncode, pn.returncode))
        m = re.search(rb'execrun: (\d+) steps, execute ([0-9.]+) s \(prepare ([0-9.]+) s', pe.stderr)
        tr, pr = run([ctrans, '--run', '-C', '%s/%s' % (work, name), '%s/%s.cpp' % (work, name)], inp)
        if pr.stdout != pe.stdout or pr.returncode != pe.returncode:
            sys.exit('%s: the interpreter and ctrans --run differ: status %d against %d, %r against %r'
                     % (name, pe.returncode, pr.returncode, pe.stderr[:200], pr.stderr[:200]))
        if i == 0: continue
        native.append(tn); whole.append(te); ctransrun.append(tr)
        execute.append(float(m.group(2))); prepare.append(float(m.group(3))); steps = int(m.group(1))
    run_only = [max(e - p, 1e-9) for e, p in zip(execute, prepare)]
    print('%s.cpp (%d pairs, exit status %d, %d steps):' % (name, pairs, pn.returncode, steps))
    print('  native program, wall:   ' + mmm(native))
    print('  interpreter, execute:   ' + mmm(execute))
    print('    of it preparing:      ' + mmm(prepare))
    print('  execrun, wall:          ' + mmm(whole))
    if statistics.median(run_only) > 1e-3:
        print('  steps per second:       %.3g (median, execute less preparing)' % (steps / statistics.median(run_only)))
    else:
        print('  steps per second:       too few steps to time (execute is its preparation)')
    print('  ratio execute / native: ' + '%.2f / %.2f / %.2f (min / median / max of pairs)' %
          tuple(f(sorted(e / n for e, n in zip(execute, native))) for f in (min, statistics.median, max)))
    print('  ratio execrun / native, wall: %.2f (medians)' % (statistics.median(whole) / statistics.median(native)))
    print('  ctrans --run, wall:     ' + mmm(ctransrun) + ' (translation, as, ld and the run)')
    print('  ratio execrun / ctrans --run, wall: %.2f (medians)' % (statistics.median(whole) / statistics.median(ctransrun)))
PY
