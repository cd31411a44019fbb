#!/usr/bin/env bash
# Time from starting the program (automatic login, no splash) to its main
# window being mapped, with an account holding COUNT appointments in the
# current month. Prints one time in milliseconds per run.
#   tools/seed_demo/startup_time.sh BUILD_DIR [COUNT [RUNS]]
set -euo pipefail
LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$LIB/demo.sh"
COUNT=${2:-10000}
RUNS=${3:-5}
demo_begin "$1"
demo_account "$(date +%Y)" "$(date +%-m)" "$COUNT"
xvfb_start "$WORK" 1280x800x24
PIDS+=("$XVFB_PID")
ls -l "$TILVARO_HOME/Data" >&2
# The moment a window is mapped comes from the X server's own notice to a
# client listening on the root window, so nothing polls (and takes a core
# from the program) while it starts. Without a window manager, the program's
# first mapped window is its main window; xdotool confirms it afterwards.
mkfifo "$WORK/maps"
for _ in $(seq "$RUNS"); do
    xev -root -event substructure >"$WORK/maps" 2>/dev/null &
    xev_pid=$!
    exec 4<"$WORK/maps"
    sleep 0.2 # xev listening
    start=$EPOCHREALTIME
    "$BIN/tilvaro" >"$WORK/out.log" 2>&1 &
    pid=$!
    while read -r -u 4 line; do
        [[ $line == MapNotify* ]] && break
    done
    end=$EPOCHREALTIME
    kill "$xev_pid" 2>/dev/null || true
    exec 4<&-
    wait "$xev_pid" 2>/dev/null || true
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^Tilvaro - anna$" >/dev/null 2>&1 && break
        kill -0 "$pid" 2>/dev/null || { cat "$WORK/out.log" >&2; exit 1; }
        sleep 0.05
    done
    xdotool search --onlyvisible --name "^Tilvaro - anna$" >/dev/null 2>&1 ||
        { echo "the main window did not appear" >&2; exit 1; }
    echo $(((${end/./} - ${start/./}) / 1000))
    kill -TERM "$pid"; wait "$pid" || true
done
