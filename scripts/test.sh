#!/usr/bin/env bash
# Installs what the tests need, checks that every source file is formatted,
# then builds with warnings as errors and runs every test twice: in a normal
# build and in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

# JOBS=n sets the parallel build and test jobs; all cores by default.
jobs=${JOBS:-$(nproc)}
status=0
check_format() {
  if ! find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror; then
    echo "Formatting differs from .clang-format: run clang-format -i on the files named above." >&2
    status=1
  fi
}
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
}

# The normal build's suite once more with a longer scratch directory: no
# test may depend on where the system keeps temporary files, and none may
# leave a file there.
run_with_long_scratch_directory() {
  local scratch=/tmp/a-much-longer-scratch-directory
  mkdir -p "$scratch"
  (cd build-test && TMPDIR=$scratch ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
  if [ -n "$(ls -A "$scratch")" ]; then
    echo "Tests left files behind in $scratch:" >&2
    ls -A "$scratch" >&2
    status=1
  fi
  rm -rf "$scratch"
}

check_format
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVELIX_BENCH=ON -DTORVELIX_WERROR=ON
run_with_long_scratch_directory
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTORVELIX_SANITIZE=ON -DTORVELIX_WERROR=ON

# ---- clang: the whole tree without warnings, and the fuzz targets ----------
# libFuzzer comes with clang only. Every program, test and benchmark is
# compiled (warnings are errors); the targets run over their regression
# inputs and then over the same 50,000 inputs from their seed corpora each
# time, so that CI gives the same answer on the same tree.
if command -v clang++ > /dev/null; then
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTORVELIX_FUZZ=ON -DTORVELIX_TESTS=ON -DTORVELIX_BENCH=ON -DTORVELIX_WERROR=ON > /dev/null
  cmake --build build-fuzz -j "$jobs" || status=1
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 scripts/fuzz.sh build-fuzz 50000 || status=1
else
  echo "clang++ not found: the fuzz targets are not built" >&2
  status=1
fi
# ---- end of the clang stage -----------------------------------------------
exit $status
