#!/usr/bin/env bash
# tests/gui/starts.sh CTRANS_GUI: the window starts and stays up without the web view's sandbox
# switch in the environment (as root, too): Form1 never waits for the Stages window's engine.
set -u
unset QTWEBENGINE_DISABLE_SANDBOX
export QT_QPA_PLATFORM=offscreen
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
timeout 3 "$1" -C "$dir" 2>"$dir/err"
status=$?
if [ "$status" -ne 124 ]; then
    echo "ctrans-gui ended with status $status before it was closed:"
    cat "$dir/err"
    exit 1
fi
echo "ctrans-gui is up"
