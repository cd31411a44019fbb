#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: anna logs in
# automatically, opens "Import from iCalendar File..." from the system menu's
# Tools, starts the import, picks a file in the open dialog and confirms the
# summary; the appointment is then in her data file. "Export to iCalendar
# File..." writes it to a new file through the save dialog.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox

home_setup "$WORK"
new_account "$CLI" anna 'pw a' auto || die "account create anna"
xvfb_desktop "$WORK" || die "Xvfb did not start"
today=$(date +%Y%m%d)
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:School\r\nBEGIN:VEVENT\r\nUID:e2e-1\r\nSUMMARY:Parents evening\r\nDTSTART:%sT190000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$today" >"$WORK/school.ics"

start_program '^Tilvaro - anna$' || die "anna's main window did not appear"
main=$MAIN_WINDOW
sleep 0.5

# tools_item N: the system menu's Tools, then the Nth item after the first
# that can be chosen (Show Desktop Calendar): Restore is the seventh, the
# import the eighth, the export the ninth.
tools_item() {
    xdotool mousemove --window "$main" $(in_main 20 16) click 1
    sleep 0.5
    xdotool key --clearmodifiers Up Up Up Up Up Up Right
    sleep 0.3
    local i
    for ((i = 0; i < $1; i++)); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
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

tools_item 8
dialog=$(wait_window '^Import from iCalendar$') || die "the import dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return # Start Import
file_dialog '^Import from iCalendar File$' "$WORK/school.ics"
confirm "the import"
window_gone '^Import from iCalendar$' || die "the import dialog did not close"

tools_item 9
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
