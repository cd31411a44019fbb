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
CC=${CC:-cc}
e2e_begin Xvfb xdotool md5sum openbox python3 "$CC"
# shellcheck source=lib/xvfb.sh
. "$SRC/tests/e2e/lib/xvfb.sh"
# shellcheck source=lib/account.sh
. "$SRC/tests/e2e/lib/account.sh"
die() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2
    exit 1
}

account_codec_ok || die "the password digest codec is wrong"
"$CC" -O1 -o "$WORK/read_datafile" "$SRC/tests/cli/read_datafile.c" -lcrypto || die "cannot build the reader"

PASSWORD='pw 9'
export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '%s\n' "$PASSWORD" | "$CLI" account create tove >/dev/null || die "account create"
auto_login "$CLI" tove "$PASSWORD" || die "config set"
# The main window opens on the notes panel.
"$CLI" config set CUSTOM_CONFIG currentShowingFuncPanel 3 >/dev/null
DIGEST=$(password_digest "$PASSWORD")
DATAFILE="$TILVARO_HOME/Data/tove.qvdat"

xvfb_start "$WORK" || die "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")

# stored_text SUBJECT: the text of the one live note with that subject, as a
# Python literal (its line breaks visible).
stored_text() {
    rm -f "$WORK/tove.db"
    "$WORK/read_datafile" "$DATAFILE" "bluemarsh41537260:$DIGEST" "$WORK/tove.db" >/dev/null 2>&1 || return 1
    python3 - "$WORK/tove.db" "$1" <<'EOF'
import sqlite3, struct, sys, zlib

db = sqlite3.connect(sys.argv[1])
rows = [bytes(v) for (v,) in db.execute(
    "select note from notes where delflag = 0 and sub = ? and note is not null", (sys.argv[2],))]
if len(rows) != 1:
    sys.exit(1)
(length,) = struct.unpack_from("<i", rows[0])
text = zlib.decompress(rows[0][4:])
assert len(text) == length
print(repr(text.decode("utf-8")))
EOF
}

geometry_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p;s/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' | tr '\n' ' '; }

end_program() {
    kill -TERM "$APP_PID"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || die "exit status $status after SIGTERM"
}

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Tilvaro - tove$') || die "the main window did not appear"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
geometry=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
width=${geometry%% *}
# Into the notes list (under the head bar and tool bar), a new note, then its
# row, the first of the list, and Enter.
xdotool mousemove --window "$main" $((width * 3 / 4)) 120 click 1
sleep 0.3
xdotool key --clearmodifiers ctrl+n
sleep 0.5
xdotool mousemove --window "$main" $((width * 3 / 4)) 100 click 1
sleep 0.3
xdotool key --clearmodifiers Return
sticky=$(wait_window ' - Note$') || die "Enter on the note's row opened no sticky window"
xdotool windowactivate --sync "$sticky" 2>/dev/null || true
sleep 0.3
xdotool type --delay 15 'Sticky pancake plan'
xdotool key --clearmodifiers Return
xdotool type --delay 15 'eggs, flour'
# At once elsewhere: the main window takes the activation.
xdotool mousemove --window "$main" 40 40 click 1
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
end_program
[ -f "$TILVARO_HOME/Data/tove.notes.ini" ] || die "the open notes were not kept"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
again=$(wait_window '^Sticky pancake plan - Note$') || die "the sticky note did not come back after the next start"
sleep 0.5
after=$(geometry_of "$again")
[ "$before" = "$after" ] || die "the sticky note came back at $after, it was at $before"
end_program
echo "sticky_note.sh: ok"
