#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, or $BUILD_DIR) and runs each one: every
# regression input, the seed corpus, then a fixed number of new inputs, so the
# targets keep building and keep passing what once failed. Extra arguments go
# to every target (e.g. -max_total_time=300 for a real search).
#   fuzz/run.sh [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-fuzz}
RUNS=${FUZZ_RUNS:-2000}
TARGETS=(ini skin note_codec data_file item_rows backup)

CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVARO_FUZZ=ON \
  -DTILVARO_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"

# UBSan reports end the run like a crash; fuzz/ubsan-pending.supp holds back
# known faults whose fix is not in yet (their inputs wait in fuzz/pending/).
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/fuzz/ubsan-pending.supp"
export ASAN_OPTIONS="detect_leaks=1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${TARGETS[@]}"; do
  bin="$BUILD_DIR/fuzz/fuzz_$t"
  regressions=(fuzz/regressions/"$t"/*)
  if [ -e "${regressions[0]}" ]; then
    echo "fuzz_$t: ${#regressions[@]} regression inputs"
    "$bin" -runs=1 "${regressions[@]}" >"$work/$t.log" 2>&1 || { tail -n 60 "$work/$t.log"; exit 1; }
  fi
  # New inputs go to a scratch corpus; the committed one stays as it is.
  mkdir -p "$work/$t" "$work/$t-crash"
  echo "fuzz_$t: $RUNS runs"
  "$bin" -runs="$RUNS" -seed=1 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/$t-crash/" "$@" \
    "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1 || {
    tail -n 60 "$work/$t.log"
    echo "fuzz_$t failed; the input is kept above as $work/$t-crash/ (copy it to fuzz/regressions/$t/)" >&2
    trap - EXIT
    exit 1
  }
done
echo "fuzz targets pass"
