#!/usr/bin/env bash
# Orca itself, the screen reader of the Linux desktops, reading the program:
# under the test's own Xvfb, window manager and accessibility bus Orca runs
# without a speech synthesiser and writes what it would say to its debug
# log. The keyboard alone moves through the program: the main window's
# panels, a day of the month grid, a day of the mini calendar and a search
# result row must each be spoken as text a listener can follow (the date in
# words, no markup, no bare numbers).
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox dbus-daemon orca
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || die "account create"
"$CLI" config set CUSTOM_CONFIG bShowSplash 0 >/dev/null || die "config set"
printf 'pw 2\n' | "$CLI" add --account anna "$(date +%F)" 10:00 "Dentist" >/dev/null || die "add"
printf 'pw 2\n' | "$CLI" add --account anna "$(date +%F)" 11:00 "Dentist again" >/dev/null || die "add"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

# Orca with preferences of its own (nothing of the machine's user), its
# speech going to the debug log only. It writes the log out as it ends.
SPOKEN="$WORK/orca-debug.log"
HOME="$WORK/orca-home" orca --replace -u "$WORK/orca-prefs" --debug-file="$SPOKEN" >"$WORK/orca.log" 2>&1 &
ORCA_PID=$!
PIDS+=("$ORCA_PID")
sleep 6

start_program '^Tilvaro - anna$' || die "the main window did not appear"
sleep 2

# The keys; AT-SPI tells when the focus has reached each control, as it
# tells Orca. Each control is left a moment for Orca to speak.
PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/keys.log" 2>&1 <<'PY' || {
import time

import atspi as a

a.window(r"^Tilvaro - anna$")
a.tab_to("table", "Month")
time.sleep(1)
a.key("Right")
time.sleep(1.5)
a.tab_to("table", "Mini calendar")
time.sleep(1)
a.key("Right")
time.sleep(1.5)
a.tab_to("text", "Search keyword")
a.subprocess.run(["xdotool", "type", "--delay", "30", "Dentist"], check=True)
a.key("Return")
time.sleep(1)
# Tab on to the result list (the focus lands on the list or on a row of it).
for _ in range(10):
    f = a.focus_after_keys("Tab")
    if f is not None and "Search results" in (f.name, f.parent.name if f.parent else None):
        break
else:
    raise LookupError("Tab never reached the search results")
time.sleep(1)
# Down to the second result and Up to the first: each row as it is met.
a.key("Down")
time.sleep(1)
a.key("Up")
time.sleep(1.5)
PY
    cat "$WORK/keys.log" >&2
    die "the keys did not reach the controls"
}
end_program || die "exit status $END_STATUS after SIGTERM"
kill -TERM "$ORCA_PID"
wait "$ORCA_PID" 2>/dev/null || true
sed -n "s/^.* - SPEECH OUTPUT: '\([^']*\)'.*$/\1/p" "$SPOKEN" >"$WORK/spoken.txt"
[ -s "$WORK/spoken.txt" ] || die "Orca said nothing: $(tail -n 20 "$WORK/orca.log")"

said() { grep -Eq "$1" "$WORK/spoken.txt"; }
DATE='^[A-Z][a-z]+day, [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4}'
# The month grid's day with its appointment, as plain text.
said "$DATE: 10:00 Dentist" ||
    die "no day of the month grid was spoken with its appointment; Orca said: $(cat "$WORK/spoken.txt")"
grep -q '<' "$WORK/spoken.txt" && die "Orca read markup aloud: $(grep '<' "$WORK/spoken.txt")"
# A mini calendar day: its date in words and its lunar date, not a number.
said "$DATE, [^ -~]+" ||
    die "no day of the mini calendar was spoken as its date; Orca said: $(cat "$WORK/spoken.txt")"
said 'Appointment, [0-9]{4}-[0-9]{2}-[0-9]{2} 11:00 \([A-Z][a-z]+\), Dentist again, ' ||
    die "the search result row was not spoken whole; Orca said: $(cat "$WORK/spoken.txt")"
cat "$WORK/spoken.txt"
echo "orca_speech.sh: ok"
