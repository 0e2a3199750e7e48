#!/usr/bin/env bash
# bench/compare.sh OLD_CTRANS NEW_CTRANS SOURCE...
# Runs two builds of ctrans on each source and says whether the six files, the exit status and
# standard error are the same to the byte: the check that an optimisation changed nothing.
set -uo pipefail
old=$1 new=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
for src in "$@"; do
    rm -rf "$work/o" "$work/n"
    mkdir "$work/o" "$work/n"
    "$old" -C "$work/o" "$src" 2>"$work/o.err"; a=$?
    "$new" -C "$work/n" "$src" 2>"$work/n.err"; b=$?
    what=""
    [ "$a" = "$b" ] || what+=" exit($a/$b)"
    cmp -s "$work/o.err" "$work/n.err" || what+=" stderr"
    for f in tab.txt mp.txt tr.txt all.txt tablex.txt asm.asm; do
        if [ -f "$work/o/$f" ] || [ -f "$work/n/$f" ]; then
            cmp -s "$work/o/$f" "$work/n/$f" || what+=" $f"
        fi
    done
    if [ -n "$what" ]; then
        echo "$src: differs:$what"
        differ=1
    else
        echo "$src: same (exit $a)"
    fi
done
exit $differ
