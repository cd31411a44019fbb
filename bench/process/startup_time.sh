#!/usr/bin/env bash
# Time from exec to mapped windows of whole processes (automatic login, no
# splash, no window manager, no desktop clock) on the account of
# big_account.sh: COUNT appointments over ten years, 2,000 todo items, 2,000
# notes. Four variants, alternating run by run:
#   empty   an empty Qt 6 window (tilvaro_empty_window): exec to its map
#   open    `tilvaro-cli agenda` of today: the whole-process opening of the
#           account (read, key derivation, decryption), exec to exit
#   nocal   the program with the desktop calendar off: exec to the main
#           window's map
#   cal     the same with the desktop calendar shown (the default): exec to
#           the main window's map, and to the last of its two windows' maps
# The floor is empty + open. With RSS_AFTER=SECONDS the program's VmRSS that
# long after exec is printed as well. Then the least and median per column.
#   bench/process/startup_time.sh BUILD_DIR [COUNT [RUNS]]
#   RSS_AFTER=12 bench/process/startup_time.sh build-test 10000 5
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$HERE/../../tests/e2e/lib/demo.sh"
# shellcheck source=big_account.sh
. "$HERE/big_account.sh"
COUNT=${2:-10000}
RUNS=${3:-10}
RSS_AFTER=${RSS_AFTER:-0}
demo_begin "$1"
[ -x "$BIN/bench/tilvaro_empty_window" ] || cmake --build "$BIN" --target tilvaro_empty_window >/dev/null
big_account "$BIN" "$WORK" "$COUNT"
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskClock 0 >/dev/null
xvfb_start "$WORK" 1280x800x24
PIDS+=("$XVFB_PID")
ls -l "$TILVARO_HOME/Data" >&2
mkfifo "$WORK/maps"
ms_since() { echo $(((${2/./} - ${1/./}) / 1000)); }

# mapped WANT COMMAND...: starts the command and prints "first_ms last_ms
# rss_kb" for the first and the WANT-th window mapped; the first is the
# window named by MAIN_NAME when set (the main window need not map first).
mapped() {
    local want=$1 maps=0 first="" last="" line start now id rss=0 xev_pid
    shift
    # The moments come from the X server's own notices to a client listening
    # on the root window, stamped as they arrive: nothing polls while the
    # program starts.
    xev -root -event substructure >"$WORK/maps" 2>/dev/null &
    xev_pid=$!
    exec 4<"$WORK/maps"
    sleep 0.3 # xev listening
    start=$EPOCHREALTIME
    "$@" >"$WORK/out.log" 2>&1 &
    APP=$!
    : >"$WORK/mapped"
    while read -r -u 4 line; do
        if [[ $line == MapNotify* ]]; then
            now=$EPOCHREALTIME
            read -r -u 4 line
            id=${line##*window }
            echo "${id%%,*} $now" >>"$WORK/mapped"
            maps=$((maps + 1))
            [ "$maps" -ge "$want" ] && break
        fi
    done
    kill "$xev_pid" 2>/dev/null || true
    exec 4<&-
    wait "$xev_pid" 2>/dev/null || true
    while read -r id now; do
        if [ -z "${MAIN_NAME:-}" ] || [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$MAIN_NAME" ]; then
            [ -n "$first" ] || first=$(ms_since "$start" "$now")
        fi
        last=$(ms_since "$start" "$now")
    done <"$WORK/mapped"
    [ -n "$first" ] || { echo "no window named $MAIN_NAME was mapped" >&2; cat "$WORK/out.log" >&2; exit 1; }
    if [ "$RSS_AFTER" != 0 ] && [ -n "${MAIN_NAME:-}" ]; then
        sleep "$(echo "$RSS_AFTER - ($EPOCHREALTIME - $start)" | bc)"
        rss=$(awk '/^VmRSS/ {print $2}' "/proc/$APP/status")
    fi
    kill -TERM "$APP" 2>/dev/null || true
    wait "$APP" || true
    APP=""
    echo "$first $last $rss"
}

open_ms() {
    local start end
    start=$EPOCHREALTIME
    printf 'secret\n' | "$BIN/tilvaro-cli" agenda --account anna "$(date +%F)" "$(date +%F)" >/dev/null
    end=$EPOCHREALTIME
    ms_since "$start" "$end"
}

stats() { # name values...
    local sorted
    mapfile -t sorted < <(printf '%s\n' "${@:2}" | sort -n)
    printf '%-28s least %6s  median %6s\n' "$1" "${sorted[0]}" "${sorted[$((${#sorted[@]} / 2))]}"
}

declare -a empty open nocal nocal_rss cal cal_last cal_rss
for _ in $(seq "$RUNS"); do
    read -r f _ _ < <(MAIN_NAME="" mapped 1 "$BIN/bench/tilvaro_empty_window")
    empty+=("$f")
    open+=("$(open_ms)")
    "$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskCal 0 >/dev/null
    read -r f _ r < <(MAIN_NAME="Tilvaro - anna" mapped 1 "$BIN/tilvaro")
    nocal+=("$f")
    nocal_rss+=("$r")
    "$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskCal 1 >/dev/null
    read -r f l r < <(MAIN_NAME="Tilvaro - anna" mapped 2 "$BIN/tilvaro")
    cal+=("$f")
    cal_last+=("$l")
    cal_rss+=("$r")
    echo "empty ${empty[-1]} ms, open ${open[-1]} ms, nocal ${nocal[-1]} ms, cal ${cal[-1]} / ${cal_last[-1]} ms"
done
stats "empty Qt window" "${empty[@]}"
stats "tilvaro-cli opening" "${open[@]}"
stats "main window, calendar off" "${nocal[@]}"
stats "main window, calendar on" "${cal[@]}"
stats "both windows, calendar on" "${cal_last[@]}"
if [ "$RSS_AFTER" != 0 ]; then
    stats "VmRSS kB, calendar off" "${nocal_rss[@]}"
    stats "VmRSS kB, calendar on" "${cal_rss[@]}"
fi
