#!/usr/bin/env bash
# The program used with the keyboard alone, as a user without a mouse uses
# it, under its own Xvfb and window manager: the first use (the first
# account made in the dialog the login window offers, then the login), a new
# appointment with a reminder from the month grid's menu key, a search for
# it, a note in the notes panel opened as a sticky note and written there,
# and a setting changed in the options. Only keys act; AT-SPI, as a screen
# reader, tells where the focus went and reads the texts back. The data file
# and config.ini hold everything afterwards.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

home_setup "$WORK"
"$CLI" config set CUSTOM_CONFIG bShowSplash 0 >/dev/null || die "config set"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!

PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/keys.log" 2>&1 <<'PY' || {
import re
import sys
import time

import atspi as a


def step(what):
    print(f"-- {what}", flush=True)


def focused_in(window, timeout=10):
    """The focused object under the window, once there is one."""
    def look():
        for o, _ in a.walk(window):
            if a.states(o).contains(a.pyatspi.STATE_FOCUSED):
                return o
        return None
    return a._wait(look, timeout, f"the focus in {window.name!r}")


def typed(text):
    a.subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    time.sleep(0.3)


def closed(name, what):
    a._wait(lambda: None if any(w.name == name for w in a.windows()) else True, 15, f"{what} closed")


step("first use: the account dialog the login window offers")
form = a.window(r"^The first time you use Tilvaro")
time.sleep(0.5)
box = focused_in(form)
if a.role(box) != "text" or box.name.strip() != "Account:":
    raise LookupError(f"the first use dialog starts on {a.role(box)} {box.name!r}, not the account box")
typed("anna")
a.key("Tab")
typed("pw 2")
a.key("Tab")
typed("pw 2")
a.key("Return")
closed(form.name, "the first use dialog")
# The message that the account was made, then the password for the login.
time.sleep(1)
a.key("Return")
time.sleep(0.5)
login = a._wait(lambda: next((w for w in a.windows() if a.role(w) == "dialog"), None), 15, "the login window")
box = focused_in(login)
if box.name != "Please input password":
    raise LookupError(f"after the account was made the focus is on {box.name!r}, not the password")
typed("pw 2")
a.key("Return")
main = a.window(r"^Tilvaro - anna$")
time.sleep(1.5)

step("the month grid and the mini calendar by the arrow keys")
# Each follows the other's date; the screen reader stays with the one the
# keys move.
DATE = re.compile(r"^[A-Z][a-z]+day, [A-Z][a-z]+ \d{1,2}, \d{4}")
for table, there, back in (("Month", "Right", "Left"), ("Mini calendar", "Left", "Right")):
    a.tab_to("table", table)
    for k in (there, back):
        f = a.focus_after_keys(k)
        if f is None or f.parent is None or f.parent.name != table or not DATE.match(f.name or ""):
            raise LookupError(f"{k} in {table}: the focus went to "
                              f"{f and (a.role(f), f.name, f.parent and f.parent.name)}")

step("a new appointment with a reminder from the month grid's menu key")
a.tab_to("table", "Month")
a.key("Menu")
time.sleep(0.5)
a.key("Up")
a.menu_choose("New Appointment...")
editor = a.window(r"^New Appointment - Calendar$")
time.sleep(0.5)
typed("Dentist by keys")
a.tab_to("check box", "Reminder")
a.key("space")
time.sleep(0.3)
reminder = a.find(editor, "check box", "Reminder")
if not a.states(reminder).contains(a.pyatspi.STATE_CHECKED):
    raise LookupError("Space did not tick the reminder")
a.key("ctrl+Return")
closed("Dentist by keys - Appointment", "the appointment editor")
# It begins now: its reminder may be due at once. Its window then takes the
# focus; it is read and dismissed by its key (Alt+D, "&Dismiss").
end = time.monotonic() + 5
while time.monotonic() < end:
    shown = next((w for w in a.windows() if w.name == "Reminder - Appointment"), None)
    if shown is not None:
        time.sleep(0.5)
        texts = [o.name or "" for o, _ in a.walk(shown)]
        texts += [a.text_of(o) for o, _ in a.walk(shown) if a.role(o) == "text"]
        if not any("Dentist by keys" in t for t in texts):
            raise LookupError(f"the reminder window does not read the subject: {texts}")
        a.key("alt+d")
        closed("Reminder - Appointment", "the reminder window")
        print("reminder read and dismissed")
        break
    time.sleep(0.2)
time.sleep(0.5)

step("a search for it from the search box")
a.tab_to("text", "Search keyword")
typed("Dentist")
a.key("Return")
time.sleep(1)
rows = [o.name for o, _ in a.walk(main) if re.match(r"^Appointment, .*, Dentist by keys, ", o.name or "")]
if not rows:
    raise LookupError("the search lists no row that reads the appointment")
print(f"search row: {rows[0]}")

step("a note in the notes panel, opened as a sticky note")
f = a.tab_to("push button", "Notes")
a.key("space")
time.sleep(0.5)
a.tab_to("list", "Notes")
a.key("ctrl+n")
time.sleep(1)
typed("Shopping by keys")
a.key("ctrl+Tab")
a.tab_to("list", "Notes")
a.key("Return")
sticky = a.window(r" - Note$")
time.sleep(0.5)
a.key("ctrl+End")
a.key("Return")
typed("eggs and flour")
# Escape closes the sticky window (and stores the note).
a.key("Escape")
closed(sticky.name, "the sticky note")

step("the options: a setting changed and kept with Enter")
a.tab_to("push button", "System menu")
a.key("space")
time.sleep(0.5)
a.menu_choose("Options...")
options = a.window(r"^Options \[")
time.sleep(0.5)
a.tab_to("check box", "MiniCalendar Show WeekNum")
a.key("space")
a.key("Return")
closed(options.name, "the options dialog")
print("done")
PY
    cat "$WORK/keys.log" >&2
    die "the keyboard-only run failed"
}
cat "$WORK/keys.log"
end_program || die "exit status $END_STATUS after SIGTERM"

today=$(date +%F)
printf 'pw 2\n' | "$CLI" agenda --account anna "$today" "$today" >"$WORK/agenda.txt" || die "agenda"
grep -q $'\t1\t.*\tDentist by keys$' "$WORK/agenda.txt" || die "no appointment with a reminder stored: $(cat "$WORK/agenda.txt")"
printf 'pw 2\n' | "$CLI" search --account anna --kind notes "eggs and flour" >"$WORK/notes.txt" ||
    die "the note written on the sticky window is not stored"
grep -q 'Shopping by keys' "$WORK/notes.txt" || die "the note's subject is not stored: $(cat "$WORK/notes.txt")"
"$CLI" config list | grep -q '^CUSTOM_CONFIG.bMiniCalShowWeeks=1$' ||
    die "the option changed by the keys is not in config.ini: $("$CLI" config list | grep -i weeks)"
echo "keyboard_only.sh: ok"
