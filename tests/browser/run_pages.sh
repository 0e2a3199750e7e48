#!/usr/bin/env bash
# tests/browser/run_pages.sh CTRANS: the pages ctrans writes for a few sources (a translated
# run, one with Error1, one with pass-2 errors, one with HTML in its text, a cut one, a deep
# one), tested in headless Chromium.
set -euo pipefail
ctrans=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#\r\nvoid main ( ) {\r\nint a ;\r\na = b c ;\r\n}\r\n' > "$work/error1.cpp"
printf '#\nvoid main ( ) {\na = b ;\n5 ;\nif ( a <= b ) a = b + c ;\n}\n' > "$work/pass2.cpp"
printf '# void main ( ) {\na ( b ) = c ;\n}\n' > "$work/error2.cpp"
printf 'void main ( ) {\na = b ;\n}\n}\n' > "$work/nohash.cpp"
printf '#\nvoid main ( ) {\na = b @ c ;\nif ( a <= b ) a = c ;\n}\n' > "$work/badchar.cpp"
# Translated, but no whole program: no "#", and a call of a function never defined.
printf 'void main ( ) {\na = f ( b ) ;\n}\n' > "$work/warnings.cpp"
# Text that would end the page's data script early if it were not escaped.
printf '#\nvoid main ( ) {\na = b ; </script><script>alert(1)</script>\n}\n' > "$work/script.cpp"
# Cut: a source whose trace, postfix stream and assembly pass the page's limit (--html-limit
# below); deep: a stack deeper than the stepper draws.
{ echo '# void main ( ) {'; for i in $(seq 250); do echo 'a = b + c * ( d - e ) ;'; done; echo '}'; } \
    > "$work/cut.cpp"
/usr/bin/python3 -c "print('# void main ( ) { a = ' + '( ' * 2200 + 'b' + ' )' * 2200 + ' ; }')" \
    > "$work/deep.cpp"
# The program's run shown step by step: sums an input; divides by what it reads (zero: fails).
printf '4 1 2 3 4\n' > "$work/sum.in"
printf '#\nint half ( int x ) {\nreturn ( x / 2 ) ;\n}\nvoid main ( ) {\nint a , int b ;\nscan a ;\nb = half ( a ) ;\nprint ( b ) ;\nprint ( a / b ) ;\n}\n' \
    > "$work/divzero.cpp"
printf '1\n' > "$work/divzero.in"
cp "$root/examples/sum.cpp" "$work/sum_run.cpp"
pages=()
for src in "$root/examples/worked_example.cpp" "$root/examples/factorial.cpp" "$work/error1.cpp" \
           "$work/pass2.cpp" "$work/error2.cpp" "$work/nohash.cpp" "$work/badchar.cpp" "$work/warnings.cpp" "$work/script.cpp" "$work/cut.cpp" "$work/deep.cpp" \
           "$work/sum_run.cpp" "$work/divzero.cpp"; do
    name=$(basename "$src" .cpp)
    mkdir -p "$work/$name"
    limit=()
    [ "$name" = cut ] && limit=(--html-limit 2000)
    [ "$name" = sum_run ] && limit=(--input "$work/sum.in")
    [ "$name" = divzero ] && limit=(--input "$work/divzero.in")
    "$ctrans" -C "$work/$name" --html "$work/$name.html" "${limit[@]}" "$src" 2>/dev/null || true
    pages+=("$work/$name.html")
done
/usr/bin/python3 "$here/test_page.py" "${pages[@]}"
/usr/bin/python3 "$here/test_lang.py" "${pages[@]}"
/usr/bin/python3 "$here/test_tablequiz.py" "$work/worked_example.html"
/usr/bin/python3 "$here/test_notes.py" "$work/worked_example.html"
# Predict mode on the worked example's page, and its exercise page with a run on an input.
"$ctrans" -C "$work/worked_example" --html "$work/exercise.html" --exercise --input "$work/sum.in" \
    "$root/examples/worked_example.cpp" 2>/dev/null || true
# An if that ends main: its jump goes to the label past the last entry.
printf '#\nvoid main ( ) {\nint a ;\nscan a ;\nif ( a > 1 ) {\nprint ( a ) ;\n} ;\n}\n' > "$work/ifend.cpp"
mkdir -p "$work/ifend"
"$ctrans" -C "$work/ifend" --html "$work/ifend.html" "$work/ifend.cpp" 2>/dev/null || true
/usr/bin/python3 "$here/test_predict.py" "$work/worked_example.html" "$work/exercise.html" "$work/error1.html" \
    "$work/error2.html" "$work/nohash.html" "$work/badchar.html" "$work/factorial.html" "$work/pass2.html" \
    "$work/ifend.html"
