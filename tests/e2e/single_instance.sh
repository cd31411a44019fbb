#!/usr/bin/env bash
# One running copy per program folder, as a user meets it under its own Xvfb
# and window manager:
#   - a second start while the program runs brings the running copy's main
#     window to the front and ends at once with status 0, writing nothing;
#   - after the running copy was killed (SIGKILL: its socket and lock files
#     stay behind) the next start starts normally;
#   - a copy on another program folder runs beside the first.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Two program folders, each with one account and automatic login.
HOME_A="$WORK/home-a"
HOME_B="$WORK/home-b"
home_setup "$WORK" "$HOME_B"
new_account "$CLI" bert 'pw 2' auto || die "account create bert"
home_setup "$WORK" "$HOME_A"
new_account "$CLI" anna 'pw 2' auto || die "account create anna"

xvfb_desktop "$WORK" || die "Xvfb did not start"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Tilvaro - anna$') || die "the main window did not appear"
[ -S "$(ls "$XDG_RUNTIME_DIR"/tilvaro-*.sock)" ] || die "no socket in XDG_RUNTIME_DIR"
mode=$(stat -c %a "$XDG_RUNTIME_DIR"/tilvaro-*.sock)
[ "$mode" = 600 ] || fail "the socket has mode $mode"

# The main window goes behind: minimised.
xdotool windowminimize --sync "$main" 2>/dev/null || true
sleep 0.3
[ "$(xdotool getactivewindow 2>/dev/null || echo none)" != "$main" ] || die "the main window could not be put away"

before=$(md5sum <"$HOME_A/config.ini")
status=0
timeout 10 "$PROGRAM" >"$WORK/second.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status: $(cat "$WORK/second.log")"
[ "$(md5sum <"$HOME_A/config.ini")" = "$before" ] || fail "the second start changed config.ini"
active=""
for _ in $(seq 50); do
    active=$(xdotool getactivewindow 2>/dev/null || true)
    [ "$active" = "$main" ] && break
    sleep 0.1
done
[ "$active" = "$main" ] || fail "the running copy's main window did not come to the front (active: ${active:-none};" \
    "$(xprop -id "$main" _NET_WM_STATE WM_STATE 2>&1 | tr '\n' ' '))"
kill -0 "$APP_PID" 2>/dev/null || fail "the running copy ended"

# Another program folder is another installation.
TILVARO_HOME="$HOME_B" "$PROGRAM" >"$WORK/program-b.log" 2>&1 &
B_PID=$!
PIDS+=("$B_PID")
wait_window '^Tilvaro - bert$' >/dev/null || fail "a copy on another program folder did not start"
kill -TERM "$B_PID" 2>/dev/null || true

# Killed outright: what it leaves behind stops nothing.
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
ls "$XDG_RUNTIME_DIR"/tilvaro-*.sock >/dev/null 2>&1 || echo "note: no socket file was left behind"
"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window '^Tilvaro - anna$' >/dev/null || die "the program did not start after its last copy was killed"
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "single_instance.sh: ok"
