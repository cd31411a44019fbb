#!/usr/bin/env bash
# A note written on its sticky window, as a user does it under the program's
# own Xvfb and window manager: the notes panel makes a note (Ctrl+N), Enter on
# its row opens it as a sticky window, the text is typed there and a click on
# the main window takes the activation away; the data file, read without the
# program, then holds the text. The program is ended with SIGTERM and started
# again: the sticky window comes back at the place it had.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
CC=${CC:-cc}
e2e_begin Xvfb xdotool md5sum openbox xprop python3 "$CC" dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

datafile_reader "$WORK" || die "cannot build the reader"

PASSWORD='pw 9'
home_setup "$WORK"
new_account "$CLI" tove "$PASSWORD" auto || die "account create"
# The main window opens on the notes panel.
"$CLI" config set CUSTOM_CONFIG currentShowingFuncPanel 3 >/dev/null
DATAFILE="$TILVARO_HOME/Data/tove.qvdat"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

# stored_text SUBJECT: the text of the one live note with that subject, as a
# Python literal (its line breaks visible).
stored_text() {
    datafile_db "$DATAFILE" "$PASSWORD" "$WORK/tove.db" || return 1
    PYTHONPATH=$E2E_PYTHONPATH python3 - "$WORK/tove.db" "$1" <<'EOF'
import sys
from notes import live_notes

texts = [text for (_, sub, text) in live_notes(sys.argv[1]) if sub == sys.argv[2]]
if len(texts) != 1:
    sys.exit(1)
print(repr(texts[0]))
EOF
}

geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p;s/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' | tr '\n' ' '; }

start_program '^Tilvaro - tove$' || die "the main window did not appear"
main=$MAIN_WINDOW
sleep 0.5
# A click into the notes list, a new note, then a click on its row, the first
# of the list, and Enter. The list and the row are found over AT-SPI.
at=$(atspi where '^Tilvaro - tove$' list Notes) || die "no notes list over AT-SPI"
# shellcheck disable=SC2086 # "X Y"
xdotool mousemove $at click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+n
sleep 0.5
at=$(atspi where '^Tilvaro - tove$' list Notes "list item" '*') || die "no row in the notes list over AT-SPI"
# shellcheck disable=SC2086
xdotool mousemove $at click 1
sleep 0.3
xdotool key --clearmodifiers Return
sticky=$(wait_window ' - Note$') || die "Enter on the note's row opened no sticky window"
xdotool windowactivate --sync "$sticky" 2>/dev/null || true
sleep 0.3
xdotool type --delay 15 'Sticky pancake plan'
xdotool key --clearmodifiers Return
xdotool type --delay 15 'eggs, flour'
# At once elsewhere: the main window takes the activation.
xdotool mousemove --window "$main" $(in_main 40 40) click 1
text=""
for _ in $(seq 30); do
    text=$(stored_text 'Sticky pancake plan' || true)
    [ -n "$text" ] && break
    sleep 0.1
done
[ "$text" = "'Sticky pancake plan\\r\\neggs, flour\\r\\n'" ] || die "the typed note is not in the data file: '$text'"
xdotool search --onlyvisible --name '^Sticky pancake plan - Note$' >/dev/null || die "the caption is not the subject"

# Moved somewhere of its own, then the session ends the program.
xdotool windowmove "$sticky" 613 97
sleep 0.5
before=$(geometry_of "$sticky")
end_program || die "exit status $END_STATUS after SIGTERM"
[ -f "$TILVARO_HOME/Data/tove.notes.ini" ] || die "the open notes were not kept"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
again=$(wait_window '^Sticky pancake plan - Note$') || die "the sticky note did not come back after the next start"
sleep 0.5
after=$(geometry_of "$again")
[ "$before" = "$after" ] || die "the sticky note came back at $after, it was at $before"
# Above the main window, which came up at the same start: a note hidden
# behind it would look lost. (Stacking order, bottom first.)
main=$(wait_window '^Tilvaro - tove$') || die "the main window did not come back"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
note_at=-1 main_at=-1 i=0
for w in $stacking; do
    [ $((w)) -eq "$again" ] && note_at=$i
    [ $((w)) -eq "$main" ] && main_at=$i
    i=$((i + 1))
done
[ "$note_at" -gt "$main_at" ] || die "the sticky note $again came back behind the main window $main ($stacking)"
end_program || die "exit status $END_STATUS after SIGTERM"
echo "sticky_note.sh: ok"
