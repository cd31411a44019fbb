#!/usr/bin/env bash
# The main window at start with bShowMainformOfterStart off, in a system tray
# (trayer) under its own Xvfb and openbox: the first login of a new account
# (the copy an account switch starts for it, which it names in the
# environment) shows the main window; the next start shows only the tray
# icon; without a tray the main window shows at every start.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox trayer xwininfo
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: Qt then uses the XEmbed tray.
unset DBUS_SESSION_BUS_ADDRESS
new_account "$CLI" anna 'pw' auto || fail "account create"
for kv in "bShowMainformOfterStart 0" "bShowDeskCal 0" "bShowDeskClock 0"; do
    # shellcheck disable=SC2086
    "$CLI" config set CUSTOM_CONFIG $kv >/dev/null || fail "config set $kv"
done

xvfb_start "$WORK" || fail "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")
trayer --edge bottom --align right --widthtype request --height 32 --transparent false \
    --SetDockType true >"$WORK/trayer.log" 2>&1 &
TRAYER_PID=$!
PIDS+=("$TRAYER_PID")
for _ in $(seq 50); do
    xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.1
done
MAIN='^Tilvaro - anna$'

# tray_icon_window: the program's window inside the tray (a window of the
# program's process whose parent has no name, at most 64 pixels wide).
tray_icon_window() {
    local w size
    for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null &&
            xwininfo -children -id "$w" 2>/dev/null | grep 'Parent window id: .*(has no name)' >/dev/null; then
            size=$(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
            case $size in 1x1) continue ;; esac
            [ "${size%x*}" -le 64 ] && { echo "$w"; return 0; }
        fi
    done
    return 1
}
wait_tray_icon() {
    for _ in $(seq 150); do
        tray_icon_window >/dev/null && return 0
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The first login of the new account: the main window shows.
TILVARO_NEW_ACCOUNT=anna "$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window "$MAIN" >/dev/null || fail "the first login of a new account showed no main window"
end_program || fail "the program ended with status $END_STATUS"

# The next start keeps to the setting: only the tray icon.
"$PROGRAM" >>"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_tray_icon || fail "no tray icon was embedded"
sleep 2
if xdotool search --onlyvisible --name "$MAIN" >/dev/null 2>&1; then
    fail "the main window showed at a later start with bShowMainformOfterStart off"
fi
end_program || fail "the program ended with status $END_STATUS"

# Without a tray there would be no way to the main window: it shows.
kill "$TRAYER_PID"
wait "$TRAYER_PID" 2>/dev/null || true
"$PROGRAM" >>"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window "$MAIN" >/dev/null || fail "without a tray the main window did not show"
end_program || fail "the program ended with status $END_STATUS"
echo "ok"
