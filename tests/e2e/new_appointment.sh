#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: an account with
# automatic login; the main window appears, a new appointment is made with
# the keyboard only (Tab to the month, the menu key, "New Appointment...",
# a subject, Ctrl+Enter), the program is ended, and tilvaro-cli agenda finds
# the appointment in the data file.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox xprop
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# The remembered password digest, computed here independently.
# shellcheck source=lib/account.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
account_codec_ok || fail "the password digest codec is wrong"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pw 2\n' | "$CLI" account create anna >/dev/null || fail "account create"
auto_login "$CLI" anna 'pw 2' || fail "config set"

xvfb_start "$WORK" || fail "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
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
