#!/usr/bin/env bash
# Counts what the idle program does: started with a new account under its own
# Xvfb with openbox and an XEmbed tray (trayer), hidden in the tray with the
# desktop calendar and the desktop clock shown, left alone for a while, then
# traced with strace (all threads) for SECONDS seconds. Prints strace's
# summary of the calls that wait for or hand back something: each return of
# poll/ppoll is one wake-up of a thread's event loop.
#
#   scripts/idle-wakeups.sh [BUILD_DIR] [SECONDS]     (defaults: build, 120)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$SRC/build}" && pwd)
SECONDS_TRACED=${2:-120}
export TILVARO_SRC="$SRC" TILVARO_BIN="$BUILD"

# shellcheck source=../tests/e2e/lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb openbox trayer strace xdotool

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: the XEmbed tray, and no notification service to talk to.
unset DBUS_SESSION_BUS_ADDRESS
printf 'pw 2\n' | "$CLI" account create anna >/dev/null || die "account create"
auto_login "$CLI" anna 'pw 2' || die "config set"

xvfb_desktop "$WORK" || die "Xvfb did not start"
trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    >"$WORK/trayer.log" 2>&1 &
PIDS+=("$!")

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
# Started and settled: the desktop calendar is up, the fade-ins are over.
for _ in $(seq 300); do
    xdotool search --pid "$APP_PID" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 10
# Hidden in the tray, as a user leaves it: the close box (Alt+F4) hides the
# main window when it is shown.
if main=$(xdotool search --onlyvisible --name '^Tilvaro - anna$' 2>/dev/null | head -n1) && [ -n "$main" ]; then
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key --clearmodifiers alt+F4
fi
sleep 5
# The test helper that keeps openbox moving changes a root property twice a
# second, which every X client hears; a desktop left alone does not.
kill "$WM_NUDGER_PID" 2>/dev/null || true
sleep 5
kill -0 "$APP_PID" 2>/dev/null || die "the program ended"

echo "windows of the program: $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | while read -r w; do
    printf '"%s" ' "$(xdotool getwindowname "$w" 2>/dev/null)"
done)"
echo "threads: $(find /proc/"$APP_PID"/task -mindepth 1 -maxdepth 1 | wc -l); traced for $SECONDS_TRACED s"
timeout -s INT "$SECONDS_TRACED" strace -f -c -p "$APP_PID" \
    -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep,futex,madvise,read,recvmsg \
    2>&1 | sed '/^strace: Process/d' || true
end_program
