#!/usr/bin/env bash
# A note typed in the notes panel and never saved by hand is in the data file
# once the program has ended, whichever way it ends:
#   - the session ends it with SIGTERM;
#   - the user closes the main window with Alt+F4 (with no tray to hide into,
#     closing the window ends the program);
#   - the process is killed with SIGKILL a few seconds after the last key
#     stroke, when the note has been stored on its own (nothing of the
#     program runs at the end).
# The program is driven as a user drives it under its own Xvfb and window
# manager: the "Notes" button of the tool bar, a click into the notes list
# (both found over AT-SPI by role and name, wherever the skin puts them),
# Ctrl+N, the note typed. The data file is then read without the program: the
# C reader of the file format decrypts it to a SQLite image, and Python's
# sqlite3 and zlib modules find the note and inflate its text.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
CC=${CC:-cc}
e2e_begin Xvfb xdotool md5sum openbox xprop python3 "$CC" dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

datafile_reader "$WORK" || die "cannot build the reader"

# --- an account with automatic login -------------------------------------------
PASSWORD='pw 6'
home_setup "$WORK"
new_account "$CLI" nora "$PASSWORD" auto || die "account create"
"$CLI" config set CUSTOM_CONFIG currentShowingFuncPanel 1 >/dev/null
DATAFILE="$TILVARO_HOME/Data/nora.qvdat"
[ -f "$DATAFILE" ] || die "no data file $DATAFILE"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

# type_note_and_end HOW FIRST-LINE: starts the program, writes a new note whose
# text is the first line and two more, and ends the program (HOW: term or
# close) without saving the note by hand. Fails the script when the program
# does not end with status 0 (with kill9: when it does not die).
type_note_and_end() {
    local how=$1 first=$2 status at
    start_program '^Tilvaro - nora$' || die "the main window did not appear"
    sleep 0.5
    # The tool bar's "Notes" button, then the notes list, clicked where
    # AT-SPI says they are.
    at=$(atspi where '^Tilvaro - nora$' "push button" Notes) || die "no Notes button over AT-SPI"
    # shellcheck disable=SC2086 # "X Y"
    xdotool mousemove $at click 1
    sleep 0.5
    at=$(atspi where '^Tilvaro - nora$' list Notes) || die "no notes list over AT-SPI"
    # shellcheck disable=SC2086
    xdotool mousemove $at click 1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+n
    sleep 0.5
    xdotool type --delay 15 "$first"
    xdotool key --clearmodifiers Return
    xdotool type --delay 15 'Second line: milk, eggs'
    xdotool key --clearmodifiers Return
    xdotool type --delay 15 'third line'
    sleep 0.5
    case $how in
    term) kill -TERM "$APP_PID" ;;
    close) xdotool key --clearmodifiers alt+F4 ;;
    kill9)
        # The pause after typing stores the note; then nothing more runs.
        sleep 3.5
        kill -KILL "$APP_PID"
        ;;
    esac
    wait_exit || die "the program did not end after $how"
    status=$END_STATUS
    if [ "$how" = kill9 ]; then
        [ "$status" -eq 137 ] || die "exit status $status after SIGKILL"
    else
        [ "$status" -eq 0 ] || die "exit status $status after $how"
    fi
}

# note_stored FIRST-LINE: the data file holds one live note with that first
# line, its subject taken from the first line, and exactly the typed text.
note_stored() {
    datafile_db "$DATAFILE" "$PASSWORD" "$WORK/nora.db" ||
        { echo "the reader could not open the data file" >&2; return 1; }
    PYTHONPATH=$E2E_PYTHONPATH python3 - "$WORK/nora.db" "$1" <<'EOF'
import sys
from notes import live_notes

first = sys.argv[2]
expected = first + "\r\nSecond line: milk, eggs\r\nthird line\r\n"
found = [n for n in live_notes(sys.argv[1]) if n[2].startswith(first)]
if len(found) != 1:
    sys.exit("notes starting with %r: %r" % (first, found))
key, sub, text = found[0]
if text != expected:
    sys.exit("stored text %r, typed %r" % (text, expected))
if sub != first:
    sys.exit("subject %r, first line %r" % (sub, first))
EOF
}

# (a) The session ends the program.
type_note_and_end term 'Zebra crossing plan 41'
note_stored 'Zebra crossing plan 41' || fail "the note typed before SIGTERM is not stored"

# (b) The user closes the window; the first note is still there.
type_note_and_end close 'Quince jam recipe 73'
note_stored 'Quince jam recipe 73' || fail "the note typed before Alt+F4 is not stored"
note_stored 'Zebra crossing plan 41' || fail "the first note did not survive the second session"

# (c) The process is killed outright a few seconds after the typing.
type_note_and_end kill9 'Walnut harvest list 58'
note_stored 'Walnut harvest list 58' || fail "the note typed before SIGKILL is not stored"
note_stored 'Quince jam recipe 73' || fail "the earlier notes did not survive SIGKILL"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "note_survives_close.sh: ok"
