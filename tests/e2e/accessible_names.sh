#!/usr/bin/env bash
# The program as a screen reader meets it, over AT-SPI on an accessibility
# bus of the test's own: after login every window it opens (the main window
# with each of its panels, the system menu and its Tools menu, the month
# grid's menu, the appointment and todo editors, the go-to-date and about
# dialogs, a new note and its sticky window, the desktop calendar and clock)
# is walked, and any control a user can act on that has no name fails the
# test. The controls are found by role and name, never by where they are
# drawn; the month grid reads its cells as plain text.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || die "account create"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

start_program '^Tilvaro - anna$' || die "the main window did not appear"
sleep 1

PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/walk.log" 2>&1 <<'PY' || {
import re
import sys
import time

import atspi as a

problems = []


def check(root, where):
    for path in a.unnamed(root):
        problems.append(f"{where}: unnamed {path}")


BASE = None
# The desktop clock's name is the time: it changes each minute.
CLOCK = re.compile(r"^\d{1,2}:\d\d( [AP]M)?, [A-Z][a-z]+day$")


def opened(where):
    """The window that has just opened (one whose name the windows shown at
    start do not have), walked."""
    def new():
        return next((x for x in a.windows() if x.name not in BASE and not CLOCK.search(x.name)), None)

    w = a._wait(new, 30, f"the window of {where}")
    time.sleep(0.5)
    check(w, where)
    return w


def close(w):
    name = w.name
    a.key("Escape")
    a._wait(lambda: None if any(x.name == name for x in a.windows()) else True, 10,
            f"{name!r} closed by Escape")


def popup_menu(open_it, where):
    """Opens a menu, walks it, and leaves it open with its first item focused."""
    item = a.focus_after(open_it)
    if item is None or a.role(item) != "menu item":
        item = a.focus_after_keys("Down")
    if item is None:
        raise LookupError(f"{where}: no menu item took the focus")
    check(item.parent, where)
    a.key("Home")
    return item.parent


main = a.window(r"^Tilvaro - anna$")
BASE = {w.name for w in a.windows()}
check(main, "main window")

# The month reads as text: the weekday headers in full, a day with its date.
grid = a.find(main, "table", "Month")
names = [c.name for c in a.find_all(grid, "table cell")]
if "Sunday" not in names or not any(n.count(",") >= 2 for n in names):
    problems.append(f"the month grid's cells do not read as text: {names[:10]}")
if any("<" in n for n in names):
    problems.append("a month grid cell reads markup aloud")

for panel in ("Todo-List", "Notes", "Appointments"):
    a.act(a.find(main, "push button", panel))
    time.sleep(0.5)
    check(main, f"main window, {panel} panel")

# The panels by the keyboard alone: Tab to a tool bar button, Space.
a.tab_to("push button", "Notes")
a.key("space")
a.find(main, "list", "Notes")
a.tab_to("push button", "Appointments")
a.key("Return")
a.find(main, "table", "Month")

# The system menu and the dialogs it opens, chosen with the keyboard.
system = a.find(main, "push button", "System menu")
popup_menu(lambda: a.act(system), "system menu")
a.menu_choose("About...")
close(opened("About..."))

popup_menu(lambda: a.act(system), "system menu")
a.menu_choose("Tools")
time.sleep(0.4)
tools = a.focus_after_keys("Home")
if tools is not None:
    check(tools.parent, "Tools menu")
a.key("Up")
a.menu_choose("Go to Date...")
close(opened("Go to Date..."))

# The month grid, reached by Tab, its menu and a new appointment from it.
a.tab_to("table", "Month")
popup_menu(lambda: a.key("Menu"), "month grid menu")
a.key("Up")
a.menu_choose("New Appointment...")
close(opened("the appointment editor"))

# The todo editor from the todo panel's tool bar.
a.act(a.find(main, "push button", "Todo-List"))
time.sleep(0.5)
a.act(a.find(main, "push button", "New Todo-Item"))
close(opened("the todo editor"))

# A note by the keyboard: Ctrl+N in the notes list, its row read, Ctrl+Tab
# out of the text, back to the list, and Enter opens it as a sticky note.
a.act(a.find(main, "push button", "Notes"))
time.sleep(0.5)
a.tab_to("list", "Notes")
a.key("ctrl+n")
time.sleep(1)
check(main, "main window, a new note")
rows = [o.name for o in a.find_all(a.find(main, "list", "Notes"), "list item")]
if not rows or not all(rows):
    problems.append(f"the notes list's rows do not read: {rows}")
a.key("ctrl+Tab")
a.tab_to("list", "Notes")
a.key("Return")
sticky = opened("the sticky note")
a.act(a.find(sticky, "push button", "Close"))

# The desktop calendar reads as its month and lists; the clock tells the time.
desk = a.window(r"^Tilvaro Desktop Calendar$")
check(desk, "desktop calendar")
days = a.find_all(desk, "table cell")
if len(days) < 28 or not all(d.name.count(",") >= 2 for d in days):
    problems.append(f"the desktop calendar's days do not read as dates: {[d.name for d in days[:5]]}")
if sum(d.name.endswith(", today") for d in days) != 1:
    problems.append(f"the desktop calendar does not mark today: {[d.name for d in days[:5]]}")
if len(a.find_all(desk, "list")) != 3:
    problems.append("the desktop calendar does not show its three lists")
clock = a.window(CLOCK.pattern)
check(clock, "desktop clock")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
    cat "$WORK/walk.log" >&2
    die "the walk over AT-SPI found faults"
}
cat "$WORK/walk.log"
end_program || die "exit status $END_STATUS after SIGTERM"

# The login window, without automatic login: walked, its account dialog
# opened from its button and walked, then the login made by the keyboard.
"$CLI" config set CUSTOM_CONFIG bAutoLogin 0 >/dev/null || die "config set bAutoLogin"
"$PROGRAM" >>"$WORK/program.log" 2>&1 &
APP_PID=$!
PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/login.log" 2>&1 <<'PY' || {
import sys
import time

import atspi as a

problems = []


def check(root, where):
    for path in a.unnamed(root):
        problems.append(f"{where}: unnamed {path}")


login = a._wait(lambda: next((w for w in a.windows() if a.role(w) == "dialog"), None), 30, "the login window")
time.sleep(0.5)
check(login, "login window")
a.act(a.find(login, "push button", "Create account"))
form = a._wait(lambda: next((w for w in a.windows() if a.role(w) == "dialog" and w.name != login.name), None),
               30, "the account dialog")
time.sleep(0.5)
check(form, "account dialog")
a.key("Escape")
time.sleep(0.5)
a.find(login, "password text", "Please input password").queryComponent().grabFocus()
time.sleep(0.3)
a.key("p", "w", "space", "2", "Return")
a.window(r"^Tilvaro - anna$")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
    cat "$WORK/login.log" >&2
    die "the login window over AT-SPI"
}
cat "$WORK/login.log"
end_program || die "exit status $END_STATUS after SIGTERM"
echo "accessible_names.sh: ok"
