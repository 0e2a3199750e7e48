#!/usr/bin/env bash
# Translates SOURCE (default: the bundled worked example) into ./out and shows asm.asm;
# `./run.sh --gui` opens the window instead.
source "$(dirname "$0")/scripts/common.sh"
install_missing
build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" = "--gui" ]; then
    # The Stages window's web view runs as root only without its sandbox.
    [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
    exec "$ROOT/build/ctrans-gui"
fi
src=${1:-$ROOT/examples/worked_example.cpp}
mkdir -p out
status=0
"$ROOT/build/ctrans" -C out "$src" || status=$?
echo "ctrans exit status $status; files in out/:"
ls out
[ -f out/asm.asm ] && [ "$status" -eq 0 ] && { echo "--- out/asm.asm"; tr -d '\r' < out/asm.asm; }
exit "$status"
