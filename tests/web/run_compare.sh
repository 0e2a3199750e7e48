#!/usr/bin/env bash
# tests/web/run_compare.sh CTRANS CORE.js GENSOURCE: the WebAssembly core against the native
# ctrans on the examples, the fuzz corpus and 200 generated programs (sizes 12 to about 600
# lines, some dividing by variables), every product byte for byte (compare.js).
set -euo pipefail
ctrans=$1 core=$2 gensource=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gen"
for seed in $(seq 200); do
    "$gensource" --lines $((12 + (seed * 37) % 600)) --seed "$seed" --vardiv $((seed % 3 * 50)) \
        --out "$work/gen/gen$seed.cpp"
done
ls "$root"/examples/*.cpp "$root"/fuzz/corpus/* "$work"/gen/*.cpp > "$work/sources"
# The native runs, one directory each, as many at a time as there are processors.
n=0
while read -r src; do
    n=$((n + 1))
    printf '%s\t%s\n' "$src" "$work/out/$n"
done < "$work/sources" > "$work/list"
native() {
    local src dir
    IFS=$'\t' read -r src dir <<< "$1"
    mkdir -p "$dir"
    "$ctrans" -C "$dir" --trace "$dir/trace" --listing "$dir/listing" --html "$dir/page" --native \
        "$src" 2> "$dir/messages" || true
    rm -f "$dir/prog"
}
export -f native
export ctrans
xargs -d '\n' -n 1 -P "$(nproc)" bash -c 'native "$1"' _ < "$work/list"
node "$here/compare.js" "$core" "$work/list"
