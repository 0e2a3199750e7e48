# Sourced by the benchmark scripts.
#
# scriptusage FIRST LAST STATUS: lines FIRST to LAST of the script (its opening comment, without
# the '# '), on standard output for STATUS 0 and on standard error otherwise; then exits with
# STATUS.
scriptusage() {
    if [ "$3" -eq 0 ]; then
        sed -n "$1,$2p" "$0" | sed 's/^# \{0,1\}//'
    else
        sed -n "$1,$2p" "$0" | sed 's/^# \{0,1\}//' >&2
    fi
    exit "$3"
}

# positive WHAT VALUE...: exits with status 2, saying that WHAT takes positive numbers only, unless
# every VALUE is one.
positive() {
    local what=$1 v
    shift
    for v in "$@"; do
        [[ $v =~ ^[1-9][0-9]*$ ]] || { echo "$(basename "$0"): $what: positive numbers only" >&2; exit 2; }
    done
}
