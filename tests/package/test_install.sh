#!/usr/bin/env bash
# test_install.sh BUILD_DIR CPACK HAVE_GUI: installs BUILD_DIR into a scratch DESTDIR and runs
# the installed ctrans there, builds the Debian packages and checks their contents, dependencies
# and version, unpacks and runs them, and checks the manual pages and the bash completion.
set -uo pipefail

build=$(cd "$1" && pwd)
cpack=$2
gui=$3
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run_example ROOT: the installed ctrans under ROOT translates the installed worked example
# exactly as the golden file says.
run_example() {
    local root=$1 out
    out=$(mktemp -d -p "$scratch")
    "$root/usr/bin/ctrans" -C "$out" "$root/usr/share/doc/ctrans/examples/worked_example.cpp" ||
        fail "$root: ctrans exited with $? on the worked example"
    for f in tab.txt mp.txt tr.txt all.txt tablex.txt asm.asm; do
        [ -s "$out/$f" ] || fail "$root: the run wrote no $f"
    done
    cmp -s "$out/asm.asm" "$source_dir/tests/golden/worked_example.asm" ||
        fail "$root: asm.asm differs from tests/golden/worked_example.asm"
}

# The options a program's --help names, one a line.
options_of() { "$@" --help 2>&1 | grep -oE -- '--[a-z][a-z-]*' | sort -u; }

# contents DEB: the files in package DEB, as paths without the leading "./".
contents() { dpkg-deb -c "$1" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort; }

echo "== cmake --install into a scratch DESTDIR"
dest=$scratch/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"
cli_files=(usr/bin/ctrans usr/share/man/man1/ctrans.1.gz usr/share/doc/ctrans/copyright
           usr/share/bash-completion/completions/ctrans)
for e in "$source_dir"/examples/*.cpp; do
    cli_files+=("usr/share/doc/ctrans/examples/$(basename "$e")")
done
# The playground, when this build made it: the installed file is the page ctrans writes.
[ -f "$build/web/playground.html" ] && cli_files+=(usr/share/ctrans/playground.html)
gui_files=(usr/bin/ctrans-gui usr/share/man/man1/ctrans-gui.1.gz usr/share/doc/ctrans-gui/copyright
           usr/share/applications/ctrans-gui.desktop
           usr/share/icons/hicolor/scalable/apps/ctrans-gui.svg)
expected=("${cli_files[@]}")
[ "$gui" = 1 ] && expected+=("${gui_files[@]}")
for f in "${expected[@]}"; do
    [ -f "$dest/$f" ] || fail "not installed: /$f"
done
version_line=$("$dest/usr/bin/ctrans" --version)
[[ $version_line =~ ^ctrans\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "ctrans --version printed '$version_line'"
version=${BASH_REMATCH[1]:-}
run_example "$dest"
if [ -f "$build/web/playground.html" ]; then
    "$dest/usr/bin/ctrans" --playground "$scratch/playground.html" &&
        cmp -s "$scratch/playground.html" "$dest/usr/share/ctrans/playground.html" ||
        fail "ctrans --playground does not write the installed playground"
fi

echo "== manual pages"
for page in ctrans ctrans-gui; do
    warnings=$(man --warnings -l "$build/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
    grep -q "^\.TH \"$page\" \"1\" \"[^\"]*\" \"ctrans $version\"" "$build/$page.1" ||
        fail "$page.1 does not name version $version"
done
# Every option that --help names is described in the manual page.
ctrans_page=$(MANWIDTH=200 man -l "$build/ctrans.1" 2>/dev/null)
for opt in $(options_of "$dest/usr/bin/ctrans"); do
    grep -qF -- "$opt" <<<"$ctrans_page" || fail "ctrans(1) does not describe $opt"
done
if [ "$gui" = 1 ]; then
    gui_page=$(MANWIDTH=200 man -l "$build/ctrans-gui.1" 2>/dev/null)
    for opt in $(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch options_of "$dest/usr/bin/ctrans-gui"); do
        [ "$opt" = --help-all ] && continue  # Qt's own, about Qt's options
        grep -qF -- "$opt" <<<"$gui_page" || fail "ctrans-gui(1) does not describe $opt"
    done
fi

echo "== bash completion"
completed=$(bash -c 'source "$1"; COMP_WORDS=(ctrans --); COMP_CWORD=1; _ctrans
                     printf "%s\n" "${COMPREPLY[@]}"' _ "$dest/usr/share/bash-completion/completions/ctrans")
for opt in $(options_of "$dest/usr/bin/ctrans"); do
    grep -qx -- "$opt" <<<"$completed" || fail "bash completion does not offer $opt"
done

if [ "$gui" = 1 ]; then
    echo "== desktop entry"
    desktop=$dest/usr/share/applications/ctrans-gui.desktop
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate rejects ctrans-gui.desktop"
    fi
    grep -qx 'Exec=ctrans-gui' "$desktop" || fail "the desktop entry does not start ctrans-gui"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$dest/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "the desktop entry's icon '$icon' is not installed"
fi

echo "== cpack -G DEB"
debs=$scratch/debs
started=$SECONDS
(cd "$build" && "$cpack" -G DEB -B "$debs" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
echo "cpack took $((SECONDS - started)) s"
cli_deb=$debs/ctrans_${version}_$(dpkg --print-architecture).deb
gui_deb=$debs/ctrans-gui_${version}_$(dpkg --print-architecture).deb
packages=("$cli_deb")
names=(ctrans)
[ "$gui" = 1 ] && packages+=("$gui_deb") && names+=(ctrans-gui)
for deb in "${packages[@]}"; do
    [ -f "$deb" ] || { fail "no package $(basename "$deb")"; continue; }
    echo "-- $(basename "$deb")"
    dpkg-deb -f "$deb" Package Version Depends Recommends
    contents "$deb"
done

if [ -f "$cli_deb" ]; then
    [ "$(dpkg-deb -f "$cli_deb" Version)" = "$version" ] || fail "package ctrans has another version"
    depends=$(dpkg-deb -f "$cli_deb" Depends)
    [[ $depends == *libc6* ]] || fail "package ctrans: no dependencies computed ('$depends')"
    [[ $depends != *libqt6* ]] || fail "package ctrans depends on Qt: $depends"
    diff <(printf '%s\n' "${cli_files[@]}" | sort) <(contents "$cli_deb") ||
        fail "package ctrans holds other files than the command line's"
fi
if [ "$gui" = 1 ] && [ -f "$gui_deb" ]; then
    depends=$(dpkg-deb -f "$gui_deb" Depends)
    [[ $depends == *"ctrans (= $version)"* ]] || fail "package ctrans-gui does not depend on ctrans"
    [[ $depends == *libqt6widgets6* ]] || fail "package ctrans-gui: no Qt dependency ('$depends')"
    gui_contents=$(contents "$gui_deb")
    for f in "${gui_files[@]}"; do
        grep -qx -- "$f" <<<"$gui_contents" || fail "package ctrans-gui lacks /$f"
    done
    grep -q '^usr/share/icons/hicolor/[0-9]*x[0-9]*/apps/ctrans-gui.png$' <<<"$gui_contents" ||
        echo "note: no PNG icons (rsvg-convert missing at build time)"
    if grep -vE '^usr/(bin/ctrans-gui|share/(man/man1/ctrans-gui|doc/ctrans-gui/|applications/|icons/))' \
        <<<"$gui_contents" | grep -q .; then
        fail "package ctrans-gui holds files of the command line"
    fi
fi

echo "== the unpacked packages"
root=$scratch/root
for deb in "${packages[@]}"; do
    [ -f "$deb" ] && dpkg-deb -x "$deb" "$root"
done
[ "$("$root/usr/bin/ctrans" --version)" = "ctrans $version" ] || fail "the packaged ctrans --version"
run_example "$root"
if [ "$gui" = 1 ]; then
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/ctrans-gui" --version 2>/dev/null | grep -qx "ctrans-gui $version" ||
        fail "the packaged ctrans-gui --version"
fi

# Installing onto the machine is for CI machines only, and only where nothing is installed yet.
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && ! dpkg-query -W ctrans >/dev/null 2>&1; then
    echo "== apt-get install of the packages (CI)"
    apt_opts=(-y -qq --no-install-recommends -o DPkg::Lock::Timeout=300)
    apt_log=$scratch/apt.log
    if DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${packages[@]}" >"$apt_log" 2>&1; then
        [ "$(ctrans --version)" = "ctrans $version" ] || fail "the installed ctrans --version"
        apt-get remove "${apt_opts[@]}" "${names[@]}" >>"$apt_log" 2>&1 ||
            { cat "$apt_log" >&2; fail "the packages do not remove"; }
    else
        cat "$apt_log" >&2
        fail "the packages do not install"
    fi
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "All package checks passed."
