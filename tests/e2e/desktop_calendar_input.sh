#!/usr/bin/env bash
# The desktop calendar driven by the mouse in the whole program, under its own
# Xvfb and window manager: a double click on a day of the month makes a note
# dated that day through the main window, which opens it as a sticky window
# and stores it; the data file, read without the program, then holds it. The
# day is clicked where AT-SPI places its cell, found by its date.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
CC=${CC:-cc}
e2e_begin Xvfb xdotool openbox python3 "$CC" dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"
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

PASSWORD='pw 4'
export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '%s\n' "$PASSWORD" | "$CLI" account create ida >/dev/null || die "account create"
auto_login "$CLI" ida "$PASSWORD" || die "config set"
for kv in "CUSTOM_CONFIG bShowDeskCal 1" "CUSTOM_CONFIG bShowDeskClock 0" "CUSTOM_CONFIG dbclickDayAction 2" \
    "DESKCAL Left 40" "DESKCAL Top 40" "DESKCAL formPos 1" "FORM formLeft 600" "FORM formTop 300"; do
    # shellcheck disable=SC2086
    "$CLI" config set $kv >/dev/null || die "config set $kv"
done
DIGEST=$(password_digest "$PASSWORD")
DATAFILE="$TILVARO_HOME/Data/ida.qvdat"

# The day in the third row, third column (Tuesday) of this month's grid,
# whose first row starts on Sunday, and its cell's name.
first_weekday=$(($(date -d "$(date +%Y-%m-01)" +%u) % 7 + 1))
day=$((18 - first_weekday))
subject="New Note $(date -d "$(date +%Y-%m)-$day" +%y%m%d)"
cell_name=$(LC_ALL=C date -d "$(date +%Y-%m)-$day" '+%A, %B %-d, %Y')

stored_note_day() {
    rm -f "$WORK/ida.db"
    "$WORK/read_datafile" "$DATAFILE" "bluemarsh41537260:$DIGEST" "$WORK/ida.db" >/dev/null 2>&1 || return 1
    python3 - "$WORK/ida.db" "$1" <<'EOF'
import datetime, sqlite3, sys

db = sqlite3.connect(sys.argv[1])
rows = [d for (d,) in db.execute("select date from notes where delflag = 0 and sub = ?", (sys.argv[2],))]
if len(rows) != 1:
    sys.exit(1)
print((datetime.datetime(1899, 12, 30) + datetime.timedelta(days=float(rows[0]))).day)
EOF
}

xvfb_start "$WORK" || die "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")
atspi_start "$WORK" || die "the accessibility bus did not start"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
cal=$(wait_window '^Tilvaro Desktop Calendar$') || die "the desktop calendar did not appear"
height_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p'; }
before=$(height_of "$cal")
at=$(atspi where '^Tilvaro Desktop Calendar$' "table cell" "~^$cell_name(,|\$)") ||
    die "no cell of day $day ($cell_name) in the desktop calendar over AT-SPI"
# shellcheck disable=SC2086 # "X Y"
xdotool mousemove $at click --repeat 2 --delay 60 1
sticky=$(wait_window ' - Note$') || die "the double click on day $day opened no sticky note"
stored=""
for _ in $(seq 30); do
    stored=$(stored_note_day "$subject" || true)
    [ -n "$stored" ] && break
    sleep 0.1
done
[ "$stored" = "$day" ] || die "the data file holds no note '$subject' dated the $day: '$stored'"
# The calendar lists the new note: its panel grows by a row.
for _ in $(seq 30); do
    [ "$(height_of "$cal")" -gt "$before" ] && break
    sleep 0.1
done
[ "$(height_of "$cal")" -gt "$before" ] || die "the calendar does not list the new note (height $before)"
[ -n "$sticky" ] || die "no sticky window"

kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || die "exit status $status after SIGTERM"
echo "desktop_calendar_input.sh: ok"
