#!/usr/bin/env bash
# Builds and runs every test, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short fuzzing run on the corpus.
source "$(dirname "$0")/scripts/common.sh"
install_missing

echo "== Release build and tests"
build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$ROOT/build" -j "$JOBS" --output-on-failure

echo "== Sanitizer build and tests"
build "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCTRANS_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" -j "$JOBS" --output-on-failure

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
    echo "== Fuzzing for ${FUZZ_SECONDS:-60} s"
    build "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCTRANS_FUZZ=ON -DCTRANS_GUI=OFF \
        -DCTRANS_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++
    "$ROOT/fuzz/run.sh" "$ROOT/build-fuzz" "${FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
