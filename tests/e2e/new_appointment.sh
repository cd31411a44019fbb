#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: an account with
# automatic login; the main window appears, a new appointment is made with
# the keyboard only (Tab to the month, the menu key, "New Appointment...",
# a subject, Ctrl+Enter), the program is ended, and tilvaro-cli agenda finds
# the appointment in the data file.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox xprop
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }
# shellcheck source=lib/account.sh
. "$SRC/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$SRC/tests/e2e/lib/xvfb.sh"
# shellcheck source=lib/items.sh
. "$SRC/tests/e2e/lib/items.sh"
account_codec_ok || fail "the password digest codec is wrong"

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || fail "account create"
xvfb_desktop "$WORK" || fail "Xvfb did not start"

start_program '^Tilvaro - anna$' || fail "the main window did not appear"
sleep 0.5
new_appointment_by_keys 'Keyboard dentist' || fail "the appointment editor did not open or close"
end_program || fail "exit status $END_STATUS after SIGTERM"

today=$(date +%F)
agenda=$(printf 'pw 2\n' | "$CLI" agenda --account anna "$today" "$today") || fail "agenda failed"
echo "$agenda" | grep -q $'\tKeyboard dentist$' || fail "the appointment is not in the data file: $agenda"
line=$(echo "$agenda" | grep $'\tKeyboard dentist$')
[[ "$line" == "$today "* ]] || fail "the appointment is not on today: $line"
[ "$(echo "$line" | cut -f2)" = 0 ] || fail "a new appointment is not all-day: $line"
echo "new_appointment.sh: ok"
