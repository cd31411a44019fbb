#!/usr/bin/env bash
# The rest of the program's windows as a screen reader meets them, over
# AT-SPI on an accessibility bus of the test's own: the reminder window of an
# overdue todo item, the options dialog page by page, the calendar editor,
# the search panel with its result rows, and the iCalendar import and export
# dialogs are opened by role and name and walked; any control a user can act
# on that has no name fails the test (accessible_names.sh walks the others).
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool openbox dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"
SQL="$BIN/tools/tilvaro_account_sql"
[ -x "$SQL" ] || die "no executable $SQL"

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || die "account create"
# An appointment for the search to list, and a todo item whose reminder was
# due yesterday: its window opens at start. Serials as the data file keeps
# date-times: days since 1899-12-30, local time.
today=$(date '+%Y-%m-%d 09:30:00')
yesterday=$(date -d 'yesterday' '+%Y-%m-%d 08:00:00')
{
    echo 'pw 2'
    cat <<SQL
update Cals set Show=1;
insert into Schedules ("Key", CalKey, subject, starttime, endtime, alarm, recurrenceType, BeforeStyle, delflag)
  values ('{00000000-0000-4000-8000-0000000000A1}', (select CalKey from Cals limit 1), 'Dentist',
          julianday('$today') - julianday('1899-12-30'), julianday('$today') - julianday('1899-12-30'),
          0, 0, 0, 0);
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate, Complete, Completion, Priority,
                      Alarm, AlarmDate, delflag)
  values ('{00000000-0000-4000-8000-0000000000B1}', (select CalKey from Cals limit 1), 'Overdue since yesterday',
          julianday('$yesterday') - julianday('1899-12-30') - 1, julianday('$yesterday') - julianday('1899-12-30') + 3,
          0, 10, 2, 1, julianday('$yesterday') - julianday('1899-12-30'), 0);
SQL
} | "$SQL" anna || die "could not add the items"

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


def gone(name, what):
    a._wait(lambda: None if any(x.name == name for x in a.windows()) else True, 10, f"{what} closed")


BASE = set()
CLOCK = re.compile(r"^\d{1,2}:\d\d( [AP]M)?, [A-Z][a-z]+day$")


def opened(where):
    """The window that has just opened (one whose name the windows shown
    before do not have), walked."""
    def new():
        return next((x for x in a.windows() if x.name not in BASE and not CLOCK.search(x.name)), None)

    w = a._wait(new, 30, f"the window of {where}")
    time.sleep(0.5)
    check(w, where)
    return w


def close(w, where):
    name = w.name
    a.key("Escape")
    gone(name, f"{where} by Escape")


def popup_menu(open_it, where):
    item = a.focus_after(open_it)
    if item is None or a.role(item) != "menu item":
        item = a.focus_after_keys("Down")
    if item is None:
        raise LookupError(f"{where}: no menu item took the focus")
    check(item.parent, where)
    a.key("Home")
    return item.parent


def named(root, name):
    """The first showing object under root of that name, whatever its role."""
    def look():
        return next((o for o, _ in a.walk(root) if o.name == name), None)
    return a._wait(look, 10, f"{name!r} under {root.name!r}")


def tools_item(main, item):
    system = a.find(main, "push button", "System menu")
    popup_menu(lambda: a.act(system), "system menu")
    a.menu_choose("Tools")
    time.sleep(0.4)
    a.focus_after_keys("Home")
    a.key("Up")
    a.menu_choose(item)


main = a.window(r"^Tilvaro - anna$")

# The overdue todo item's reminder: its texts and buttons read, Dismiss pressed.
reminder = a.window(r"^Reminder - Todo-Item$")
time.sleep(0.5)
check(reminder, "reminder window")
texts = " ".join(o.name or "" for o, _ in a.walk(reminder))
if "Overdue since yesterday" not in texts and not any(
        a.role(o) == "text" and "Overdue since yesterday" in a.text_of(o) for o, _ in a.walk(reminder)):
    problems.append("the reminder window does not read the item's subject")
a.act(a.find(reminder, "push button", "Dismiss"))
gone(reminder.name, "the reminder window")

BASE = {w.name for w in a.windows()}

# The options dialog, the default item of the system menu: every page walked.
system = a.find(main, "push button", "System menu")
popup_menu(lambda: a.act(system), "system menu")
a.menu_choose("Options...")
options = opened("the options dialog")
pages = a.find(options, "list", "Options pages")
rows = [o.name for o in a.find_all(pages, "list item")]
if len(rows) < 3 or not all(rows):
    problems.append(f"the options pages do not read: {rows}")
pages.queryComponent().grabFocus()
time.sleep(0.3)
a.key("Home")
for row in rows:
    time.sleep(0.4)
    check(options, f"options page {row!r}")
    a.key("Down")
close(options, "the options dialog")

# The calendar editor from the calendar list's menu, by the keyboard.
a.find(main, "list", "Calendar list").queryComponent().grabFocus()
time.sleep(0.3)
popup_menu(lambda: a.key("Menu"), "calendar list menu")
a.key("Up")
a.menu_choose("New...")
close(opened("the calendar editor"), "the calendar editor")

# The search panel: Enter in the box with its hint lists every appointment;
# a row reads its kind, date, subject and calendar.
box = a.find(main, "text", "Search keyword")
box.queryComponent().grabFocus()
time.sleep(0.3)
a.key("Return")
results = named(main, "Search results")
time.sleep(0.5)
check(main, "main window, search panel")
cells = [o.name for o, _ in a.walk(results) if o is not results]
if not any(re.match(r"^Appointment, \d{4}-\d\d-\d\d 09:30 \(\w+\), Dentist, .+", n or "") for n in cells):
    problems.append(f"the search result rows do not read whole: {cells}")
a.act(a.find(main, "push button", "Close the search results"))

# The iCalendar dialogs from the system menu's Tools.
tools_item(main, "Import from iCalendar File...")
close(opened("the iCalendar import dialog"), "the iCalendar import dialog")
tools_item(main, "Export to iCalendar File...")
close(opened("the iCalendar export dialog"), "the iCalendar export dialog")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
    cat "$WORK/walk.log" >&2
    die "the walk over AT-SPI found faults"
}
cat "$WORK/walk.log"
end_program || die "exit status $END_STATUS after SIGTERM"
echo "accessible_dialogs.sh: ok"
