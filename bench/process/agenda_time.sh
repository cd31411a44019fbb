#!/usr/bin/env bash
# Wall time of whole `tilvaro-cli agenda` processes over a month of COUNT
# appointments: makes a throw-away account, fills May 2008 with the seeding
# tool, then lists the month RUNS times (password on standard input, output
# to /dev/null) and prints each run's time in milliseconds, then the least
# and the median.
#   bench/process/agenda_time.sh BUILD_DIR [COUNT [RUNS]]
set -euo pipefail
BIN=$(cd "$1" && pwd)
COUNT=${2:-10000}
RUNS=${3:-10}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME"
[ -x "$BIN/tilvaro_seed_demo" ] || cmake --build "$BIN" --target tilvaro_seed_demo >/dev/null
printf 'secret\n' | "$BIN/tilvaro-cli" account create bench >/dev/null
printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" bench 2008 5 "$COUNT"
lines=$(printf 'secret\n' | "$BIN/tilvaro-cli" agenda --account bench 2008-05-01 2008-05-31 | wc -l)
echo "data file: $(stat -c %s "$TILVARO_HOME"/Data/*) bytes, $lines lines listed" >&2
times=()
for _ in $(seq "$RUNS"); do
    start=$(date +%s%N)
    printf 'secret\n' | "$BIN/tilvaro-cli" agenda --account bench 2008-05-01 2008-05-31 >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
    echo "${times[-1]}"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "least ${sorted[0]} ms, median ${sorted[$((RUNS / 2))]} ms"
