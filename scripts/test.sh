#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in an ordinary
# build with warnings as errors, once with AddressSanitizer and
# UndefinedBehaviorSanitizer (set TILVARO_SKIP_SANITIZE=1 to skip that pass).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
JOBS=${JOBS:-$(nproc)}

run_suite() {
  local dir=$1
  shift
  BUILD_DIR=$dir scripts/build.sh -DTILVARO_WERROR=ON "$@"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 300)
}

run_suite build-test -DTILVARO_SANITIZE=OFF
if [ "${TILVARO_SKIP_SANITIZE:-0}" != "1" ]; then
  # The sanitizer pass checks the logic; benchmarks add nothing there.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 BUILD_TYPE=Debug \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    run_suite build-asan -DTILVARO_SANITIZE=ON -DTILVARO_BUILD_BENCH=OFF
fi
