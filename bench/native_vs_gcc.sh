#!/bin/bash
# Long check of the native programs: generates COUNT programs (default 2000) of varied size,
# runs each with `ctrans --run` on random integers and its C twin built by gcc -fwrapv, and
# reports every program whose standard output, standard error or exit status differ.
# Usage: bench/native_vs_gcc.sh [COUNT] [JOBS]; tools from $CTRANS_BENCH_BUILD (see run.sh).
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
    mkdir -p "$d"
    local lines=$((12 + seed * 7919 % 3000)) vardiv=$(((seed % 5) * (seed % 5) * (seed % 5)))
    "$GENSOURCE" --lines "$lines" --seed "$seed" --vardiv "$vardiv" --out "$d/s.cpp" --twin "$d/s.c"
    gcc -fwrapv -w -O1 -o "$d/twin" "$d/s.c"
    awk -v s="$seed" 'BEGIN { srand(s); n = int(rand() * 600);
        for (i = 0; i < n; i++) printf "%d%s", int(rand() * 4294967296) - 2147483648, (i % 7 ? " " : "\n") }' >"$d/in"
    local r1=0 r2=0
    "$CTRANS" --run -C "$d" "$d/s.cpp" <"$d/in" >"$d/o1" 2>"$d/e1" || r1=$?
    "$d/twin" <"$d/in" >"$d/o2" 2>"$d/e2" || r2=$?
    if [ "$r1" != "$r2" ] || ! cmp -s "$d/o1" "$d/o2" || ! cmp -s "$d/e1" "$d/e2"; then
        echo "differ: seed $seed lines $lines vardiv $vardiv (status $r1 against $r2)"
        return 1
    fi
    rm -rf "$d"
}
export -f one
export WORK
if seq 1 "$COUNT" | xargs -P "$JOBS" -I{} bash -c 'one {}'; then
    echo "all $COUNT programs agree"
else
    echo "some programs differ" >&2
    exit 1
fi
