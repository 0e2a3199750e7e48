#!/usr/bin/env bash
# Benchmark driver: builds ctrans and gensource (Release), generates programs of each size and
# their C and Lua twins into a scratch directory, times `ctrans -C DIR source.cpp` against
# `tcc -c twin.c` and `luac5.4 -p twin.lua` (alternating, a warm-up and then --runs runs each)
# and prints a Markdown table: median wall time, lines per second, peak RSS, bytes written,
# ratios ctrans/tcc and ctrans/luac.
#
#   bench/run.sh [--cpus LIST] [--runs N] [--sizes "N ..."] [--seed S] [--fresh] [--stages]
#
#   --cpus LIST   run both tools under `taskset -c LIST` (for example 0,1)
#   --runs N      timed runs per tool and size after the warm-up (default 5)
#   --sizes "..." source sizes in lines (default "1000 10000 100000 1000000")
#   --seed S      generator seed (default 1)
#   --fresh       a new, empty output directory for every run of ctrans (default: the same one,
#                 whose files each run replaces)
#   --stages      afterwards also run the per-stage micro-benchmarks (bench_stages)
# The build directory is $CTRANS_BENCH_BUILD, by default build-bench-release in the tree.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
RUNS=5
SEED=1
SIZES="1000 10000 100000 1000000"
CPUS=""
STAGES=0

# usage STATUS: the comment above; on standard output for --help, else on standard error.
source "$ROOT/bench/usage.sh"
usage() { scriptusage 2 14 "$1"; }

while [ $# -gt 0 ]; do
    case $1 in
        --cpus) CPUS=${2:?}; shift 2 ;;
        --runs) RUNS=${2:?}; shift 2 ;;
        --sizes) SIZES=${2:?}; shift 2 ;;
        --seed) SEED=${2:?}; shift 2 ;;
        --stages) STAGES=1; shift ;;
        --fresh) FRESH=1; shift ;;
        -h|--help) usage 0 ;;
        *) echo "run.sh: unknown option '$1'" >&2; usage 2 ;;
    esac
done
positive --runs "$RUNS"
# shellcheck disable=SC2086  # the sizes are words
positive --sizes $SIZES

say() { echo "$*" >&2; }

# Debian packages for the build and the measurement, installed when missing.
source "$ROOT/scripts/common.sh"
want=(cmake ninja-build g++ libfmt-dev libcli11-dev libbenchmark-dev tcc lua5.4 time)
[ -n "$CPUS" ] && want+=(util-linux)

install_missing "${want[@]}"
say "Building in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCTRANS_BENCH=ON \
    -DCTRANS_TESTS=OFF -DCTRANS_GUI=OFF >/dev/null
targets=(ctrans gensource)
[ "$STAGES" -eq 1 ] && targets+=(bench_stages)
cmake --build "$BUILD" --target "${targets[@]}" >&2
CTRANS=$BUILD/ctrans
GENSOURCE=$BUILD/bench/gensource

TMP=$(mktemp -d "${TMPDIR:-/tmp}/ctrans-bench.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

PREFIX=()
[ -n "$CPUS" ] && PREFIX=(taskset -c "$CPUS")

# measure CMD...: runs CMD once; sets NS (wall time in ns), RSS (peak in KB), RC (exit status).
# Its standard error goes to $TMP/err. GNU time reports the peak of the command itself.
measure() {
    local start end
    start=$(date +%s%N)
    set +e
    "${PREFIX[@]}" /usr/bin/time -f %M -o "$TMP/rss" "$@" >/dev/null 2>"$TMP/err"
    RC=$?
    set -e
    end=$(date +%s%N)
    NS=$((end - start))
    RSS=$(tail -n 1 "$TMP/rss")
}

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
maxof() { printf '%s\n' "$@" | sort -n | tail -n 1; }
minof() { printf '%s\n' "$@" | sort -n | head -n 1; }
# Output files of one run, summed.
written() {
    local sum=0 f
    for f in tab.txt mp.txt tr.txt all.txt tablex.txt asm.asm; do
        [ -f "$1/$f" ] && sum=$((sum + $(stat -c %s "$1/$f")))
    done
    echo "$sum"
}

# 1234567 -> 1,234,567
group() { echo "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

rows=()
medians=()
sizes_done=()
for size in $SIZES; do
    dir=$TMP/$size
    mkdir -p "$dir/out"
    "$GENSOURCE" --lines "$size" --seed "$SEED" --out "$dir/source.cpp" --twin "$dir/twin.c" \
        --lua-twin "$dir/twin.lua"
    lines=$(wc -l <"$dir/source.cpp")
    twinlines=$(wc -l <"$dir/twin.c")
    say "size $size: $lines lines, $(stat -c %s "$dir/source.cpp") bytes; $RUNS runs after a warm-up"
    ct=() cr=() tt=() tr=() lt=() lr=()
    status=ok
    for ((i = 0; i <= RUNS; i++)); do
        # --fresh: an empty output directory for every run (made and emptied outside the timing);
        # otherwise every run replaces the files of the one before, whose freeing it pays for.
        [ "${FRESH:-0}" = 1 ] && { rm -rf "$dir/out"; mkdir "$dir/out"; sync; }
        measure "$CTRANS" -C "$dir/out" "$dir/source.cpp"
        if [ "$RC" -ne 0 ]; then
            status="exit $RC"
        elif [ -s "$TMP/err" ] && [ "$status" = ok ]; then
            status="messages"
        fi
        [ "$status" = ok ] || cp "$TMP/err" "$dir/ctrans-stderr.txt"
        [ "$i" -gt 0 ] && { ct+=("$NS"); cr+=("$RSS"); }
        # Never -o /dev/null: tcc run as root would replace the device with a regular file.
        measure tcc -c "$dir/twin.c" -o "$dir/twin.o"
        [ "$RC" -eq 0 ] || { say "tcc failed on the twin of size $size:"; cat "$TMP/err" >&2; exit 1; }
        [ "$i" -gt 0 ] && { tt+=("$NS"); tr+=("$RSS"); }
        # Parsing only: luac writes nothing with -p.
        measure luac5.4 -p "$dir/twin.lua"
        [ "$RC" -eq 0 ] || { say "luac5.4 failed on the twin of size $size:"; cat "$TMP/err" >&2; exit 1; }
        [ "$i" -gt 0 ] && { lt+=("$NS"); lr+=("$RSS"); }
    done
    if [ "$status" != ok ]; then
        say "ctrans on size $size: $status; first lines of its standard error:"
        head -n 5 "$dir/ctrans-stderr.txt" >&2 || true
    fi
    bytes=$(written "$dir/out")
    cmed=$(median "${ct[@]}")
    tmed=$(median "${tt[@]}")
    lmed=$(median "${lt[@]}")
    medians+=("$cmed")
    sizes_done+=("$lines")
    rows+=("$(awk -v n="$lines" -v tn="$twinlines" -v c="$cmed" -v t="$tmed" \
        -v c0="$(minof "${ct[@]}")" -v c1="$(maxof "${ct[@]}")" \
        -v t0="$(minof "${tt[@]}")" -v t1="$(maxof "${tt[@]}")" \
        -v cr="$(maxof "${cr[@]}")" -v tr="$(maxof "${tr[@]}")" -v b="$(group "$bytes")" \
        -v l="$lmed" -v l0="$(minof "${lt[@]}")" -v l1="$(maxof "${lt[@]}")" \
        -v lr="$(maxof "${lr[@]}")" \
        -v st="$status" -v lps="$(group $((lines * 1000000000 / cmed)))" \
        -v tlps="$(group $((twinlines * 1000000000 / tmed)))" -v ln="$(group "$lines")" \
        'BEGIN { printf "| %s | %.3f / %.3f / %.3f | %s | %.1f | %s | %.3f / %.3f / %.3f | %s | %.1f | %.2f | %.3f / %.3f / %.3f | %.1f | %.2f | %s |", ln, c0 / 1e9, c / 1e9, c1 / 1e9, lps, cr / 1024, b, t0 / 1e9, t / 1e9, t1 / 1e9, tlps, tr / 1024, c / t, l0 / 1e9, l / 1e9, l1 / 1e9, lr / 1024, c / l, st }')")
    rm -f "$dir/twin.o"
done

cpuinfo="all $(nproc) CPUs"
[ -n "$CPUS" ] && cpuinfo="taskset -c $CPUS"
echo "ctrans $("$CTRANS" --version | awk '{print $2}') against $(tcc -v | head -n 1) and" \
    "luac5.4 -p ($(luac5.4 -v | awk '{print $1, $2}')), $cpuinfo," \
    "$RUNS alternated runs of each after a warm-up, seed $SEED (lines/s and the ratios: medians):"
echo
echo "| lines | ctrans min / median / max (s) | ctrans lines/s | ctrans peak RSS (MiB) | bytes written | tcc min / median / max (s) | tcc lines/s | tcc peak RSS (MiB) | ctrans/tcc | luac min / median / max (s) | luac peak RSS (MiB) | ctrans/luac | ctrans status |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---|"
printf '%s\n' "${rows[@]}"
if [ ${#medians[@]} -gt 1 ]; then
    echo
    for ((k = 1; k < ${#medians[@]}; k++)); do
        awk -v a="${sizes_done[k-1]}" -v b="${sizes_done[k]}" -v ta="${medians[k-1]}" -v tb="${medians[k]}" \
            'BEGIN { printf "Growth %d -> %d lines: %.1f times the lines, %.2f times the ctrans time\n", a, b, b / a, tb / ta }'
    done
fi

if [ "$STAGES" -eq 1 ]; then
    echo
    "${PREFIX[@]}" "$BUILD/bench/bench_stages"
fi
