#!/usr/bin/env bash
# Batch benchmark: N generated sources of about L lines each (and their C twins), translated by
# one `ctrans -C DIR SOURCE...` against `xargs -P CPUS -n 1 tcc -c` over the twins, both under
# `taskset -c LIST` with the same CPUs, alternating, a fresh output directory for every run.
# Prints min / median / max wall time of each and the ratio of the medians.
#
#   bench/batch.sh [--cpus LIST] [--runs N] [--sources N] [--lines L] [--summary]
#
#   --cpus LIST   CPUs for both (default: all); xargs runs as many tcc at a time as LIST names
#   --runs N      timed runs of each after a warm-up (default 11)
#   --sources N   how many sources (default 300)
#   --lines L     lines of each source (default 100)
#   --summary     the batch also writes its JSON summary (--summary summary.json)
# The build directory is $CTRANS_BENCH_BUILD, by default build-bench-release in the tree.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=11 SOURCES=300 LINES=100 CPUS="" SUMMARY=()

source "$ROOT/bench/usage.sh"
usage() { scriptusage 2 14 "$1"; }
while [ $# -gt 0 ]; do
    case $1 in
        --cpus) CPUS=${2:?}; shift 2 ;;
        --runs) RUNS=${2:?}; shift 2 ;;
        --sources) SOURCES=${2:?}; shift 2 ;;
        --lines) LINES=${2:?}; shift 2 ;;
        --summary) SUMMARY=(--summary summary.json); shift ;;
        -h|--help) usage 0 ;;
        *) echo "batch.sh: unknown option '$1'" >&2; usage 2 ;;
    esac
done
positive "--runs, --sources, --lines" "$RUNS" "$SOURCES" "$LINES"

source "$ROOT/scripts/common.sh"
install_missing cmake ninja-build g++ libfmt-dev libcli11-dev tcc util-linux
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCTRANS_BENCH=ON \
    -DCTRANS_TESTS=OFF -DCTRANS_GUI=OFF >/dev/null
cmake --build "$BUILD" --target ctrans gensource >&2

TMP=$(mktemp -d "${TMPDIR:-/tmp}/ctrans-batch.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
mkdir "$TMP/src"
for ((i = 1; i <= SOURCES; i++)); do
    "$BUILD/bench/gensource" --lines "$LINES" --seed "$i" --out "$TMP/src/s$i.cpp" \
        --twin "$TMP/src/s$i.c"
done
[ -n "$CPUS" ] || CPUS=0-$(($(nproc) - 1))
jobs=$(taskset -c "$CPUS" nproc)

# elapsed CMD...: runs CMD under taskset in a fresh $TMP/out; prints its wall time in ns.
elapsed() {
    rm -rf "$TMP/out"
    mkdir "$TMP/out"
    sync
    local start end
    start=$(date +%s%N)
    (cd "$TMP/out" && taskset -c "$CPUS" "$@" >/dev/null)
    end=$(date +%s%N)
    echo $((end - start))
}

ct=() tt=()
for ((i = 0; i <= RUNS; i++)); do
    c=$(elapsed "$BUILD/ctrans" -C . "${SUMMARY[@]}" "$TMP"/src/*.cpp)
    t=$(elapsed sh -c "ls '$TMP'/src/*.c | xargs -P $jobs -n 1 tcc -c")
    [ "$i" -gt 0 ] && { ct+=("$c"); tt+=("$t"); }
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1 / 1e9} END {printf "%.3f / %.3f / %.3f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "$SOURCES sources of $LINES lines${SUMMARY:+ with --summary}, CPUs $CPUS ($jobs at a time)," \
    "$RUNS alternated runs after a warm-up:"
echo
echo "| | min / median / max (s) |"
echo "|---|---:|"
echo "| ctrans (one batch) | $(stats "${ct[@]}") |"
echo "| tcc -c (xargs -P $jobs) | $(stats "${tt[@]}") |"
awk -v c="$(median "${ct[@]}")" -v t="$(median "${tt[@]}")" \
    'BEGIN { printf "\nctrans/tcc (medians): %.2f\n", c / t }'
