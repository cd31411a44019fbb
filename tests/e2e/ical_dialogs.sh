#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: anna logs in
# automatically, opens "Import from iCalendar File..." from the system menu's
# Tools, starts the import, picks a file in the open dialog and confirms the
# summary; the appointment is then in her data file. "Export to iCalendar
# File..." writes it to a new file through the save dialog. The menu button
# and the menu items are found over AT-SPI by role and name.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

home_setup "$WORK"
new_account "$CLI" anna 'pw a' auto || die "account create anna"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"
today=$(date +%Y%m%d)
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:School\r\nBEGIN:VEVENT\r\nUID:e2e-1\r\nSUMMARY:Parents evening\r\nDTSTART:%sT190000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$today" >"$WORK/school.ics"

start_program '^Tilvaro - anna$' || die "anna's main window did not appear"
sleep 0.5

# tools_item ITEM: the system menu's Tools, then its item of that name.
tools_item() {
    atspi press '^Tilvaro - anna$' "push button" "System menu" || die "no System menu button over AT-SPI"
    sleep 0.5
    atspi choose Tools "$1" || die "no menu item Tools, $1"
}

# file_dialog PATH: types the path into the file dialog that has just opened.
file_dialog() {
    local d
    d=$(wait_window "$1") || die "the file dialog \"$1\" did not open"
    xdotool windowactivate --sync "$d" 2>/dev/null || true
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key --clearmodifiers Return
}

confirm() {
    local box
    box=$(wait_window '^Tilvaro$') || die "no message box after $1"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers Return
}

tools_item "Import from iCalendar File..."
dialog=$(wait_window '^Import from iCalendar$') || die "the import dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return # Start Import
file_dialog '^Import from iCalendar File$' "$WORK/school.ics"
confirm "the import"
window_gone '^Import from iCalendar$' || die "the import dialog did not close"

tools_item "Export to iCalendar File..."
dialog=$(wait_window '^Export to iCalendar File...$') || die "the export dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return # Start Export
file_dialog '^Export to iCalendar File$' "$WORK/out.ics"
confirm "the export"
sleep 0.5
end_program || die "exit status $END_STATUS after SIGTERM"

day=$(date +%F)
printf 'pw a\n' | "$CLI" agenda --account anna "$day" "$day" | grep -q $'^'"$day"$' 19:00:00\t0\t0\t.*\tParents evening$' ||
    die "the imported appointment is not in the data file"
printf 'pw a\n' | "$CLI" calendars --account anna | grep -q $'\tSchool' || die "no calendar School"
grep -q 'SUMMARY:Parents evening' "$WORK/out.ics" || die "the export did not write the appointment"
grep -q 'UID:e2e-1' "$WORK/out.ics" || die "the export did not keep the original UID"
echo "ok"
