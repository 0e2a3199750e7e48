#!/usr/bin/env bash
# Where the time of --native goes: generates a program (100,000 lines by default), then in
# alternating rounds times `ctrans --native -C DIR source.cpp` as a whole and, on the prog.s it
# wrote, GNU as alone and ld alone (the same commands ctrans runs). Prints min/median/max of
# each, as's share of the --native time (of the medians), and prog.s's size in bytes and lines.
#
#   bench/native.sh [BUILD] [--rounds N] [--lines N] [--seed S]
#
#   BUILD         the build directory holding ctrans and bench/gensource (default
#                 $CTRANS_BENCH_BUILD, else build-bench-release in the tree); when it holds a
#                 CMake cache, the two are built first, otherwise they are used as they are
#   --rounds N    timed rounds after a warm-up (default 11)
#   --lines N     source size in lines (default 100000)
#   --seed S      generator seed (default 1)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${CTRANS_BENCH_BUILD:-$ROOT/build-bench-release}
ROUNDS=11
LINES=100000
SEED=1

source "$ROOT/bench/usage.sh"
usage() { scriptusage 2 15 "$1"; }

while [ $# -gt 0 ]; do
    case $1 in
        --rounds) ROUNDS=${2:?}; shift 2 ;;
        --lines) LINES=${2:?}; shift 2 ;;
        --seed) SEED=${2:?}; shift 2 ;;
        -h|--help) usage 0 ;;
        -*) echo "native.sh: unknown option '$1'" >&2; usage 2 ;;
        *) BUILD=$1; shift ;;
    esac
done
positive "--rounds, --lines" "$ROUNDS" "$LINES"

if [ -f "$BUILD/CMakeCache.txt" ]; then
    cmake --build "$BUILD" --target ctrans gensource >&2
fi
CTRANS=$BUILD/ctrans
GENSOURCE=$BUILD/bench/gensource
for tool in "$CTRANS" "$GENSOURCE"; do
    [ -x "$tool" ] || { echo "native.sh: no $tool" >&2; exit 2; }
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/ctrans-native.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
mkdir "$TMP/out" "$TMP/alone"
"$GENSOURCE" --lines "$LINES" --seed "$SEED" --out "$TMP/source.cpp"

# elapsed CMD...: runs CMD with no output; sets NS to its wall time in ns, fails with it.
elapsed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>"$TMP/err" || { echo "native.sh: failed: $*" >&2; cat "$TMP/err" >&2; exit 1; }
    end=$(date +%s%N)
    NS=$((end - start))
}

native=() as=() ld=()
for ((i = 0; i <= ROUNDS; i++)); do
    elapsed "$CTRANS" --native -C "$TMP/out" "$TMP/source.cpp"
    [ "$i" -gt 0 ] && native+=("$NS")
    elapsed as --64 -o "$TMP/alone/prog.o" "$TMP/out/prog.s"
    [ "$i" -gt 0 ] && as+=("$NS")
    elapsed ld -static -o "$TMP/alone/prog" "$TMP/alone/prog.o"
    [ "$i" -gt 0 ] && ld+=("$NS")
done

# stats NS...: "min median max" in seconds.
stats() {
    printf '%s\n' "$@" | sort -n |
        awk '{v[NR] = $1} END {printf "%.3f %.3f %.3f", v[1] / 1e9, v[int((NR + 1) / 2)] / 1e9, v[NR] / 1e9}'
}
row() {
    read -r lo med hi <<<"$(stats "${@:2}")"
    echo "| $1 | $lo | $med | $hi |"
}
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "ctrans $("$CTRANS" --version | awk '{print $2}'), $(as --version | head -n 1)," \
    "$LINES-line program (seed $SEED), $ROUNDS rounds after a warm-up:"
echo
echo "| step | min (s) | median (s) | max (s) |"
echo "|:---|---:|---:|---:|"
row "ctrans --native" "${native[@]}"
row "as on its prog.s" "${as[@]}"
row "ld on its prog.o" "${ld[@]}"
echo
awk -v a="$(median "${as[@]}")" -v l="$(median "${ld[@]}")" -v n="$(median "${native[@]}")" \
    'BEGIN { printf "as: %.0f %% of the --native time, ld: %.0f %% (medians)\n", 100 * a / n, 100 * l / n }'
echo "prog.s: $(stat -c %s "$TMP/out/prog.s") bytes, $(wc -l <"$TMP/out/prog.s") lines"
