# Shared by run.sh and test.sh: install what is missing (Debian packages) and build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libfmt-dev libcli11-dev qt6-base-dev qt6-webengine-dev libgl-dev xvfb xauth tcc time
          lua5.4 scdoc librsvg2-bin dpkg-dev man-db desktop-file-utils nlohmann-json3-dev libdtl-dev binutils
          chromium chromium-driver python3-selenium emscripten esbuild)

# install_missing [PACKAGE...]: the packages named, or all the project needs.
install_missing() {
    local want=("$@") missing=()
    [ ${#want[@]} -eq 0 ] && want=("${PACKAGES[@]}")
    for p in "${want[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=300 "${missing[@]}" >&2
}

# build DIR [cmake options...]
build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}
