#!/usr/bin/env bash
# tests/browser/run_lang.sh CTRANS: the pages of every kind ctrans writes (a class's pages with
# their tests and its overview, a comparison of two runs, a check of tables made by hand, an
# exercise, predict mode) drawn in Russian in headless Chromium, with no text of ours in English.
set -euo pipefail
ctrans=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p src tests out pages class hand
# A class: one that passes its tests, one that fails one, one with errors, one with a warning.
"$ctrans" --exercise-source 8 src/ada.cpp
sed 's/( m + ( y + 2 ) )/( m - ( y + 2 ) )/' src/ada.cpp > src/ben.cpp
sed 's/scan m ;/scan m m ;/' src/ada.cpp > src/dan.cpp
sed 's/void main/int shape ( int q ) {\n  return ( q ) ;\n}\nvoid main/' src/ada.cpp > src/eve.cpp
printf '3\n' > tests/a.in; printf '3\n-5\n' > tests/a.out
printf '8\n' > tests/b.in; printf '8\n-10\n' > tests/b.out
"$ctrans" -C out --html-dir pages --tests tests --report class/overview.html src/*.cpp > /dev/null 2>&1 || true
# Two runs compared, with the program run on an input.
printf '5\n' > in.txt
"$ctrans" -C out --html against.html --against src/dan.cpp --input in.txt src/ada.cpp 2> /dev/null || true
# Tables made by hand, one cell of the matrix wrong.
"$ctrans" -C hand src/ada.cpp 2> /dev/null
/usr/bin/python3 -c "
import sys
p = 'hand/mp.txt'; b = bytearray(open(p, 'rb').read())
i = b.index(b'=', 200) if b.count(b'=') else len(b) // 2
b[i:i + 1] = b'<' if b[i:i + 1] != b'<' else b'>'
open(p, 'wb').write(bytes(b))"
"$ctrans" --check hand --html check.html src/ada.cpp 2> /dev/null || true
# An exercise page with a run on an input.
"$ctrans" -C out --html exercise.html --exercise --input in.txt src/ada.cpp 2> /dev/null || true
pages=(class/overview.html pages/ada.html pages/ben.html pages/dan.html pages/eve.html against.html check.html
       exercise.html "pages/ben.html#predict" "pages/dan.html#predict")
/usr/bin/python3 "$here/test_lang.py" "${pages[@]/#/$work/}"
