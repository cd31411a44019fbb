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

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || die "account create"
xvfb_desktop "$WORK" || die "Xvfb did not start"

start_program '^Tilvaro - anna$' || die "the main window did not appear"
sleep 0.5
new_appointment_by_keys 'Keyboard dentist' || die "the appointment editor did not open or close"
end_program || die "exit status $END_STATUS after SIGTERM"

today=$(date +%F)
agenda=$(printf 'pw 2\n' | "$CLI" agenda --account anna "$today" "$today") || die "agenda failed"
echo "$agenda" | grep -q $'\tKeyboard dentist$' || die "the appointment is not in the data file: $agenda"
line=$(echo "$agenda" | grep $'\tKeyboard dentist$')
[[ "$line" == "$today "* ]] || die "the appointment is not on today: $line"
[ "$(echo "$line" | cut -f2)" = 0 ] || die "a new appointment is not all-day: $line"
echo "new_appointment.sh: ok"
