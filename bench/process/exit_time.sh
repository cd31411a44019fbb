#!/usr/bin/env bash
# Time from SIGTERM to the end of the whole process, with and without the
# automatic backup at exit, on the account of big_account.sh (COUNT
# appointments over ten years, 2,000 todo items, 2,000 notes; automatic
# login, no splash, no window manager, no desktop clock, the desktop calendar
# shown). Two variants, alternating run by run:
#   nobak   bAutoBakupData 0: the exit writes the settings only
#   bak     bAutoBakupData 1 (the default): the exit also writes the backup
#           into the next of the AutoBakupSum slots (rotating them when full)
# Each run starts the program, waits for its main window, lets it settle for
# SETTLE seconds (default 3: the work deferred after the first picture is
# done), then sends SIGTERM and waits for the process to end; the time is
# taken around the signal and the wait, so it is the program's whole exit,
# its libraries' unloading and the kernel's reaping of its memory included.
# Then the least and median per variant, and the size of the backups.
#   bench/process/exit_time.sh BUILD_DIR [COUNT [RUNS]]
#   bench/process/exit_time.sh build-test 100000 7
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$HERE/../../tests/e2e/lib/demo.sh"
# shellcheck source=big_account.sh
. "$HERE/big_account.sh"
COUNT=${2:-10000}
RUNS=${3:-7}
SETTLE=${SETTLE:-3}
demo_begin "$1"
big_account "$BIN" "$WORK" "$COUNT"
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskClock 0 >/dev/null
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskCal 1 >/dev/null
xvfb_start "$WORK" 1280x800x24
PIDS+=("$XVFB_PID")
ls -l "$TILVARO_HOME/Data" >&2
ms_since() { echo $(((${2/./} - ${1/./}) / 1000)); }

# exit_ms: starts the program, and prints the milliseconds from SIGTERM to
# its end once its main window has been up SETTLE seconds.
exit_ms() {
    local start end
    "$BIN/tilvaro" >"$WORK/out.log" 2>&1 &
    APP=$!
    for _ in $(seq 300); do
        xdotool search --name '^Tilvaro - anna$' >/dev/null 2>&1 && break
        kill -0 "$APP" 2>/dev/null || { cat "$WORK/out.log" >&2; exit 1; }
        sleep 0.05
    done
    sleep "$SETTLE"
    start=$EPOCHREALTIME
    kill -TERM "$APP"
    wait "$APP" || true
    end=$EPOCHREALTIME
    APP=""
    ms_since "$start" "$end"
}

stats() { # name values...
    local sorted
    mapfile -t sorted < <(printf '%s\n' "${@:2}" | sort -n)
    printf '%-28s least %6s  median %6s\n' "$1" "${sorted[0]}" "${sorted[$((${#sorted[@]} / 2))]}"
}

declare -a nobak bak
for _ in $(seq "$RUNS"); do
    "$BIN/tilvaro-cli" config set CUSTOM_CONFIG bAutoBakupData 0 >/dev/null
    nobak+=("$(exit_ms)")
    "$BIN/tilvaro-cli" config set CUSTOM_CONFIG bAutoBakupData 1 >/dev/null
    bak+=("$(exit_ms)")
    echo "without backup ${nobak[-1]} ms, with backup ${bak[-1]} ms"
done
stats "exit without the backup" "${nobak[@]}"
stats "exit with the backup" "${bak[@]}"
ls -l "$TILVARO_HOME"/DataBackup >&2 || true
