#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR SECONDS: fuzzes a whole run for SECONDS on a copy of the corpus.
# A finding is written to fuzz/artifacts/ and makes the script fail.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
cp "$here"/../examples/*.cpp "$work"/  # the examples are seeds too
mkdir -p "$here/artifacts"
"$build/fuzz/fuzz_run" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$here/artifacts/" -print_final_stats=1 "$work" 2>&1 | tail -n 15
