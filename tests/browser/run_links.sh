#!/usr/bin/env bash
# tests/browser/run_links.sh CTRANS PLAYGROUND.html: links and embeds of the
# playground and of a page (one with a run of the program, so that every stepper is there).
set -euo pipefail
ctrans=$1 playground=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '4 1 2 3 4\n' > "$work/sum.in"
"$ctrans" -C "$work" --html "$work/sum.html" --input "$work/sum.in" "$root/examples/sum.cpp" 2>/dev/null || true
/usr/bin/python3 "$here/test_links.py" "$playground" "$work/sum.html"
