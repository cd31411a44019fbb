#!/usr/bin/env bash
# Installs what is missing, checks the house style, builds and runs every test:
# once in an ordinary hardened build with warnings as errors, once with
# AddressSanitizer and UndefinedBehaviorSanitizer (set TILVARO_SKIP_SANITIZE=1
# to skip that pass), and the tests of the threaded code (the data file and the
# login check) once more under ThreadSanitizer; last, the fuzz targets replay
# their regression inputs and run a fixed number of new ones (set
# TILVARO_SKIP_FUZZ=1 to skip that).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
JOBS=${JOBS:-$(nproc)}

if ! scripts/format.sh --check >/tmp/tilvaro-format.$$ 2>&1; then
  head -n 40 /tmp/tilvaro-format.$$
  rm -f /tmp/tilvaro-format.$$
  echo "Sources are off the project's style: run scripts/format.sh" >&2
  exit 1
fi
rm -f /tmp/tilvaro-format.$$

# run_suite BUILD_DIR "CTEST ARGS" CMAKE ARGS...
run_suite() {
  local dir=$1 select=$2
  shift 2
  BUILD_DIR=$dir scripts/build.sh -DTILVARO_WERROR=ON "$@"
  # shellcheck disable=SC2086 # the selection is a list of ctest options
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 300 $select)
}

run_suite build-test "" -DTILVARO_SANITIZE=OFF
# The resource generator is built only on demand; its warnings count too.
cmake --build build-test -j "$JOBS" --target tilvaro_resgen
if [ "${TILVARO_SKIP_SANITIZE:-0}" != "1" ]; then
  # The sanitizer pass checks the logic; benchmarks add nothing there. The
  # whole-process scripts under X wait mostly on real time (a reminder's
  # minute); they ran above, and the command-line scripts drive the same code
  # here, so the pass stays within CI's time.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 BUILD_TYPE=Debug \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    run_suite build-asan "-LE e2e" -DTILVARO_SANITIZE=ON -DTILVARO_BUILD_BENCH=OFF

  # Only the core's threads are ours; Qt is not built for ThreadSanitizer.
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTILVARO_WERROR=ON -DTILVARO_TSAN=ON \
    -DTILVARO_BUILD_UI=OFF -DTILVARO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-tsan -j "$JOBS" --target test_core_store
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --output-on-failure -j "$JOBS" --timeout 300 -R '^test_core_store\.')
fi

if [ "${TILVARO_SKIP_FUZZ:-0}" != "1" ]; then
  # clang with libFuzzer, ASan and UBSan; only the core and fuzz/ are built.
  BUILD_DIR=build-fuzz fuzz/run.sh
fi
