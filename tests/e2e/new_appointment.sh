#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: an account with
# automatic login; the main window appears, a new appointment is made with
# the keyboard only (Tab to the month, the menu key, "New Appointment...",
# a subject, Ctrl+Enter), the program is ended, and tilvaro-cli agenda finds
# the appointment in the data file.
set -euo pipefail

BIN="${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro and tilvaro-cli}"
PROGRAM="$BIN/tilvaro"
CLI="$BIN/tilvaro-cli"
for exe in "$PROGRAM" "$CLI"; do
    [ -x "$exe" ] || { echo "FAIL: no executable $exe" >&2; exit 1; }
done
for tool in Xvfb xdotool md5sum openbox; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d)
PIDS=()
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null || true
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# The remembered password digest, computed here independently (MD5 of the
# uuencode line of the xxencode line of the password).
UU='`!"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
XX='+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
encode_line() {
    local table=$1 text=$2 out bytes n i a b c
    mapfile -t bytes < <(printf '%s' "$text" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
    n=${#bytes[@]}
    out=${table:n:1}
    for ((i = 0; i < n; i += 3)); do
        a=${bytes[i]}; b=${bytes[i + 1]:-0}; c=${bytes[i + 2]:-0}
        out+=${table:a >> 2:1}${table:((a & 3) << 4) | (b >> 4):1}
        out+=${table:((b & 15) << 2) | (c >> 6):1}${table:c & 63:1}
    done
    printf '%s' "$out"
}
digest() { printf '%s' "$(encode_line "$UU" "$(encode_line "$XX" "$1")")" | md5sum | cut -c1-32 | tr a-f A-F; }
[ "$(encode_line "$UU" abc)" = '#86)C' ] || fail "uuencode line of abc"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pw 2\n' | "$CLI" account create anna >/dev/null || fail "account create"
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginName anna >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginPassWd "$(digest 'pw 2')" >/dev/null
"$CLI" config set CUSTOM_CONFIG bShowSplash 0 >/dev/null
"$CLI" config set CUSTOM_CONFIG bShowMainformOfterStart 1 >/dev/null

exec 3>"$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$WORK/displayfd" ] && break
    sleep 0.1
done
[ -s "$WORK/displayfd" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$WORK/displayfd")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
sleep 0.5

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window() {
    local name=$1 w=""
    for _ in $(seq 300); do
        w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
main=$(wait_window '^Tilvaro - anna$') || fail "the main window did not appear"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5

# The calendar list has the focus; Tab moves it to the month, whose selected
# day is today. The menu key opens the grid's menu; its first item is
# "New Appointment...".
xdotool key --clearmodifiers Tab
sleep 0.3
xdotool key --clearmodifiers Menu
sleep 0.5
xdotool key --clearmodifiers Down Return
editor=$(wait_window '^New Appointment - Calendar$') || fail "the appointment editor did not open"
xdotool windowactivate --sync "$editor" 2>/dev/null || true
sleep 0.3
# The subject has the focus with its text selected: typing replaces it.
xdotool type --delay 20 'Keyboard dentist'
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name 'Keyboard dentist - Appointment' >/dev/null 2>&1 || break
    sleep 0.1
done

kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

today=$(date +%F)
agenda=$(printf 'pw 2\n' | "$CLI" agenda --account anna "$today" "$today") || fail "agenda failed"
echo "$agenda" | grep -q $'\tKeyboard dentist$' || fail "the appointment is not in the data file: $agenda"
line=$(echo "$agenda" | grep $'\tKeyboard dentist$')
[[ "$line" == "$today "* ]] || fail "the appointment is not on today: $line"
[ "$(echo "$line" | cut -f2)" = 0 ] || fail "a new appointment is not all-day: $line"
echo "new_appointment.sh: ok"
