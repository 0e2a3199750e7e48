#!/usr/bin/env bash
# What the views cost: times the plain run `ctrans -C DIR source.cpp` against the same run with
# `--html FILE`, with `--listing FILE` and with `--trace FILE`, on one generated program, the four
# alternating round by round (a new, empty output directory for every run, made outside the
# timing), and prints min / median / max of the wall time and the peak RSS of each, and the
# ratios of the medians to the plain run's.
#
#   bench/views.sh [--rounds N] [--lines N] [--seed S] [--cpus LIST] [--html-limit N]
#
#   --rounds N      timed rounds after a warm-up (default 11)
#   --lines N       the program's size in lines (default 100000)
#   --seed S        generator seed (default 1)
#   --cpus LIST     run under `taskset -c LIST` (for example 0,1)
#   --html-limit N  passed on with --html
# The tools come from $CTRANS_BENCH_BUILD (by default build-bench-release in the tree), built
# there when missing; $CTRANS, when set, is the ctrans timed instead of the one built.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
ROUNDS=11
LINES=100000
SEED=1
CPUS=""
LIMIT=()

source "$ROOT/bench/usage.sh"
usage() { scriptusage 2 16 "$1"; }

while [ $# -gt 0 ]; do
    case $1 in
        --rounds) ROUNDS=${2:?}; shift 2 ;;
        --lines) LINES=${2:?}; shift 2 ;;
        --seed) SEED=${2:?}; shift 2 ;;
        --cpus) CPUS=${2:?}; shift 2 ;;
        --html-limit) LIMIT=(--html-limit "${2:?}"); shift 2 ;;
        -h|--help) usage 0 ;;
        *) echo "views.sh: unknown option '$1'" >&2; usage 2 ;;
    esac
done
positive "--rounds, --lines" "$ROUNDS" "$LINES"

say() { echo "$*" >&2; }

GENSOURCE=$BUILD/bench/gensource
CTRANS=${CTRANS:-$BUILD/ctrans}
if [ ! -x "$GENSOURCE" ] || [ ! -x "$CTRANS" ]; then
    say "Building in $BUILD"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCTRANS_BENCH=ON \
        -DCTRANS_TESTS=OFF -DCTRANS_GUI=OFF >/dev/null
    cmake --build "$BUILD" --target ctrans gensource >&2
fi
[ -x /usr/bin/time ] || { echo "views.sh: needs GNU time (the Debian package time)" >&2; exit 2; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/ctrans-views.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
PREFIX=()
[ -n "$CPUS" ] && PREFIX=(taskset -c "$CPUS")

"$GENSOURCE" --lines "$LINES" --seed "$SEED" --out "$TMP/source.cpp"

# measure NAME ARG...: one run of ctrans with ARG... into a new directory; appends its wall time
# (ns) and peak RSS (KB) to the lists of NAME.
measure() {
    local name=$1 start end
    shift
    rm -rf "$TMP/out"
    mkdir "$TMP/out"
    start=$(date +%s%N)
    "${PREFIX[@]}" /usr/bin/time -f %M -o "$TMP/rss" "$CTRANS" -C "$TMP/out" "$@" \
        "$TMP/source.cpp" >/dev/null 2>"$TMP/err" ||
        { say "ctrans $* failed:"; cat "$TMP/err" >&2; exit 1; }
    end=$(date +%s%N)
    [ "$warm" -eq 1 ] && return
    eval "${name}_t+=($((end - start)))"
    eval "${name}_r+=($(tail -n 1 "$TMP/rss"))"
}

plain_t=() plain_r=() html_t=() html_r=() listing_t=() listing_r=() trace_t=() trace_r=()
say "$LINES lines, $(stat -c %s "$TMP/source.cpp") bytes; $ROUNDS rounds after a warm-up"
for ((i = 0; i <= ROUNDS; i++)); do
    warm=$((i == 0 ? 1 : 0))
    measure plain
    measure html --html "$TMP/out/page.html" "${LIMIT[@]}"
    measure listing --listing "$TMP/out/listing.txt"
    measure trace --trace "$TMP/out/trace.txt"
done

sorted() { printf '%s\n' "$@" | sort -n; }
median() { sorted "$@" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# row NAME: | NAME | min | median | max | peak RSS | ratio |
row() {
    local -n t=$1_t r=$1_r
    awk -v n="$1" -v lo="$(sorted "${t[@]}" | head -n 1)" -v med="$(median "${t[@]}")" \
        -v hi="$(sorted "${t[@]}" | tail -n 1)" -v rss="$(sorted "${r[@]}" | tail -n 1)" \
        -v base="$(median "${plain_t[@]}")" \
        'BEGIN { printf "| %s | %.3f | %.3f | %.3f | %.1f | %.2f |\n", n, lo / 1e9, med / 1e9,
                 hi / 1e9, rss / 1024, med / base }'
}

cpuinfo="all $(nproc) CPUs"
[ -n "$CPUS" ] && cpuinfo="taskset -c $CPUS"
echo "ctrans $("$CTRANS" --version | awk '{print $2}'), $LINES lines (seed $SEED), $cpuinfo," \
    "$ROUNDS rounds after a warm-up, a new output directory per run:"
echo
echo "| run | min (s) | median (s) | max (s) | peak RSS (MiB) | median / plain |"
echo "|:---|---:|---:|---:|---:|---:|"
row plain
row html
row listing
row trace
