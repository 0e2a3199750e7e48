#!/usr/bin/env bash
# bench/compare.sh OLD_CTRANS NEW_CTRANS SOURCE...
# Runs two builds of ctrans on each source and says whether the six files, the exit status and
# standard error are the same to the byte: the check that a change of the code changed nothing.
# With VIEWS=1 each source is also run with --trace, --listing, --html and --native, and those
# outputs and prog.s are compared too.
set -uo pipefail
old=$1 new=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
for src in "$@"; do
    rm -rf "$work/o" "$work/n"
    mkdir "$work/o" "$work/n"
    views=()
    if [ "${VIEWS:-0}" = 1 ]; then
        views=(--trace "$work/DIR/trace" --listing "$work/DIR/listing" --html "$work/DIR/page"
               --native)
    fi
    "$old" -C "$work/o" "${views[@]//DIR/o}" "$src" 2>"$work/o.err" </dev/null; a=$?
    "$new" -C "$work/n" "${views[@]//DIR/n}" "$src" 2>"$work/n.err" </dev/null; b=$?
    what=""
    [ "$a" = "$b" ] || what+=" exit($a/$b)"
    cmp -s "$work/o.err" "$work/n.err" || what+=" stderr"
    for f in tab.txt mp.txt tr.txt all.txt tablex.txt asm.asm trace listing page prog.s; do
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
