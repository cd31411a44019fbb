#!/usr/bin/env bash
# Idle wake-ups of the running program, counted with strace over a while:
# every return from the event loops' poll calls (all threads), and the
# expirations of the desktop clock's minute alarm (reads of its timerfd).
#   tools/seed_demo/clock_wakeups.sh BUILD_DIR [SECONDS] [CLOCK]
# CLOCK 1 (default) shows the desktop clock, 0 leaves it closed; the desktop
# calendar stays closed and the main window shows. Prints the counts and the
# same scaled to an hour.
set -euo pipefail
BIN=$(cd "$1" && pwd)
SECONDS_TO_COUNT=${2:-300}
CLOCK=${3:-1}
KEEP_TRACE=${KEEP_TRACE:-}
WORK=$(mktemp -d)
PIDS=()
APP=""
cleanup() {
    if [ -n "$APP" ]; then
        kill "$APP" 2>/dev/null || true
        wait "$APP" 2>/dev/null || true
    fi
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/account.sh
. "$LIB/account.sh"
# shellcheck source=../../tests/e2e/lib/xvfb.sh
. "$LIB/xvfb.sh"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'secret\n' | "$BIN/tilvaro-cli" account create anna >/dev/null
auto_login "$BIN/tilvaro-cli" anna secret
for kv in "CUSTOM_CONFIG bShowDeskCal 0" "CUSTOM_CONFIG bShowDeskClock $CLOCK"; do
    # shellcheck disable=SC2086
    "$BIN/tilvaro-cli" config set $kv >/dev/null
done
xvfb_start "$WORK"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")

"$BIN/tilvaro" >"$WORK/program.log" 2>&1 &
APP=$!
for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^Tilvaro - anna$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 5 # the fade-in and whatever the start-up left to do
timerfds=$(find "/proc/$APP/fd" -lname 'anon_inode:\[timerfd\]' -printf '%f\n' | sort -n | tr '\n' ' ')
timeout "$SECONDS_TO_COUNT" strace -f -p "$APP" -e trace=poll,ppoll,read -o "$WORK/trace" 2>/dev/null || true

polls=$(grep -cE ' (poll|ppoll)\(.*\) += [0-9]+' "$WORK/trace" || true)
perhour() { echo $(($1 * 3600 / SECONDS_TO_COUNT)); }
echo "clock shown: $CLOCK, counted for $SECONDS_TO_COUNT s"
echo "event loop wake-ups (all threads): $polls, $(perhour "$polls") an hour"
echo "per thread:"
grep -E ' (poll|ppoll)\(.*\) += [0-9]+' "$WORK/trace" | awk '{print $1}' | sort | uniq -c | sort -rn | head -n 5
for fd in $timerfds; do
    rings=$(grep -cE " read\($fd, .*\) += 8" "$WORK/trace" || true)
    echo "expirations read from timerfd $fd: $rings, $(perhour "$rings") an hour"
done
[ -n "$KEEP_TRACE" ] && cp "$WORK/trace" "$KEEP_TRACE"
