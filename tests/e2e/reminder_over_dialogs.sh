#!/usr/bin/env bash
# A reminder that falls due while a modal dialog is open (the calendar
# editor, from "New..." of the calendar list's menu) under Xvfb and openbox,
# against the real clock: the reminder of a daily appointment that began a
# week ago opens above the dialog, and a click on its "&Dismiss" button is
# taken at once (the dialog stays open). The list, the menu item and the
# button are found over AT-SPI by role and name, the clicks go where it says.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$TILVARO_SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox xprop dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"
SQL="$BIN/tools/tilvaro_account_sql"
[ -x "$SQL" ] || die "no executable $SQL"
DIALOG='^New - Calendar'

home_setup "$WORK"
new_account "$CLI" rosa 'pw 3' auto || die "account create"
"$CLI" config set CUSTOM_CONFIG bShowMainformOfterStart 1 >/dev/null || die "config set"

# The daily appointment reminds at the coming minute, far enough ahead for
# the program to start and the editor to open; it began a week ago.
start=$(date +%s)
due=$(((start + 25 + 59) / 60 * 60))
began=$(date -d "@$((due - 7 * 86400))" '+%Y-%m-%d %H:%M:%S')
{
    echo 'pw 3'
    cat <<SQL
update Cals set Show=1;
insert into Schedules ("Key", CalKey, subject, starttime, endtime, alarm, recurrenceType, BeforeStyle, delflag)
  values ('{00000000-0000-4000-8000-0000000000A1}', (select CalKey from Cals limit 1), 'Daily stand-up',
          julianday('$began') - julianday('1899-12-30'), julianday('$began') - julianday('1899-12-30'), 1, 1, 0, 0);
SQL
} | "$SQL" rosa || die "could not add the appointment"

xvfb_desktop "$WORK" 1024x768x24 || die "Xvfb did not start"
# The test's own session bus (no desktop notifications from here into the
# desktop the test runs from) with the accessibility bus in it.
atspi_start "$WORK" || die "the accessibility bus did not start"
start_program '^Tilvaro - rosa$' || die "the main window did not appear"
# A right click in the calendar list, below its one calendar; "New..." of
# its menu.
at=$(atspi where '^Tilvaro - rosa$' list "Calendar list") || die "no calendar list over AT-SPI"
# shellcheck disable=SC2086 # "X Y"
xdotool mousemove $at click 3
sleep 1
atspi choose "New..." || die "no item New... in the calendar list's menu"
wait_window "$DIALOG" >/dev/null ||
    die "no calendar editor from the calendar list's menu; windows: $(xdotool search --onlyvisible --pid "$APP_PID" getwindowname %@ 2>/dev/null | tr '\n' '|')"
[ "$(date +%s)" -lt "$due" ] || die "the program took too long to start for the test's timing"

while [ "$(date +%s)" -lt "$due" ]; do sleep 0.5; done
reminder=$(wait_window '^Reminder - Appointment$') || die "no reminder while the editor was open"
sleep 1
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | tail -n1)
[ "$(xdotool getwindowname "$top")" = "Reminder - Appointment" ] ||
    die "the reminder opened below \"$(xdotool getwindowname "$top")\""

at=$(atspi where '^Reminder - Appointment$' "push button" Dismiss) || die "no Dismiss button over AT-SPI"
# shellcheck disable=SC2086
xdotool mousemove $at click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Reminder - Appointment$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Reminder - Appointment$' >/dev/null 2>&1 &&
    die "the click on Dismiss was not taken while the editor was open"
visible_window "$DIALOG" 10 >/dev/null || die "the dialog went with the reminder"

end_program || die "exit status $END_STATUS after SIGTERM"
echo "reminder_over_dialogs.sh: ok"
