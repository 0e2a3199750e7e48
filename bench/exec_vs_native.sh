#!/bin/bash
# Long check of the two ways of running a translated program: generates COUNT programs
# (default 2000) of varied size, with variable divisors and random integer inputs per seed, and
# runs each three ways: in the interpreter (`ctrans --exec`),
# as the native program (`ctrans --run`) and as its C twin built by gcc -fwrapv. Reports every
# program whose standard output, standard error or exit status differ between any two.
# Usage: bench/exec_vs_native.sh [COUNT] [JOBS]; tools from $CTRANS_BENCH_BUILD (see run.sh).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
COUNT=${1:-2000}
JOBS=${2:-8}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCTRANS_GUI=OFF \
    -DCTRANS_TESTS=OFF -DCTRANS_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target ctrans gensource >/dev/null
export CTRANS=$BUILD/ctrans GENSOURCE=$BUILD/bench/gensource
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

one() {
    local seed=$1 d=$WORK/$1
    mkdir -p "$d" "$d/x"
    local lines=$((12 + seed * 7919 % 3000)) vardiv=$(((seed % 5) * (seed % 5) * (seed % 5)))
    "$GENSOURCE" --lines "$lines" --seed "$seed" --vardiv "$vardiv" --out "$d/s.cpp" --twin "$d/s.c"
    gcc -fwrapv -w -O1 -o "$d/twin" "$d/s.c"
    awk -v s="$seed" 'BEGIN { srand(s); n = int(rand() * 600);
        for (i = 0; i < n; i++) printf "%d%s", int(rand() * 4294967296) - 2147483648, (i % 7 ? " " : "\n") }' >"$d/in"
    # Every fourth input ends in something that is no integer.
    [ $((seed % 4)) -eq 0 ] && printf 'x' >>"$d/in"
    local r1=0 r2=0 r3=0
    "$CTRANS" --run -C "$d" "$d/s.cpp" <"$d/in" >"$d/o1" 2>"$d/e1" || r1=$?
    "$d/twin" <"$d/in" >"$d/o2" 2>"$d/e2" || r2=$?
    "$CTRANS" --exec -C "$d/x" "$d/s.cpp" <"$d/in" >"$d/o3" 2>"$d/e3" || r3=$?
    if [ "$r1" != "$r2" ] || [ "$r1" != "$r3" ] || ! cmp -s "$d/o1" "$d/o2" || ! cmp -s "$d/e1" "$d/e2" ||
        ! cmp -s "$d/o1" "$d/o3" || ! cmp -s "$d/e1" "$d/e3"; then
        echo "differ: seed $seed lines $lines vardiv $vardiv (status native $r1, gcc $r2, exec $r3)"
        return 1
    fi
    # The outcome, for the summary: 0 ended, 3 a runtime error.
    echo "$r1" >"$WORK/status.$seed"
    rm -rf "$d"
}
export -f one
export WORK
start=$(date +%s)
if seq 1 "$COUNT" | xargs -P "$JOBS" -I{} bash -c 'one {}'; then
    ok=$(cat "$WORK"/status.* | grep -c '^0$' || true)
    err=$(cat "$WORK"/status.* | grep -c '^3$' || true)
    echo "all $COUNT programs agree three ways ($ok ended normally, $err with a runtime error)" \
        "in $(($(date +%s) - start)) s"
else
    echo "some programs differ" >&2
    exit 1
fi
