#!/usr/bin/env bash
# The options dialog in the whole program under its own Xvfb and window
# manager, used from the keyboard as a user without a mouse would: the
# system menu's "Options...", the page list to "Hotkey Manage", Tab to
# "Create Appointment HotKey:", a new combination typed into it, Enter for
# OK. The new key then opens the appointment editor, the old F6 no longer
# does, and config.ini holds the new key after exit. The desktop calendar's
# "Options..." and the clock's "Properties" open the dialog on their own
# pages. The controls are read over AT-SPI by role and name, as a screen
# reader reads them.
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
main=$MAIN_WINDOW
sleep 1

# F6 works before the change.
xdotool key F6
ed=$(wait_window '^New Appointment - Calendar$') || die "F6 opened no appointment editor before the change"
xdotool windowactivate --sync "$ed" 2>/dev/null || true
xdotool key --clearmodifiers Escape
window_gone '^New Appointment - Calendar$' || die "the appointment editor did not close"
xdotool windowactivate --sync "$main" 2>/dev/null || true

# The system menu (the toolbar's menu button, pressed by its name) opens on
# its first item.
atspi press '^Tilvaro - anna$' "push button" "System menu" || die "no System menu button over AT-SPI"
sleep 0.5

PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/options.log" 2>&1 <<'PY' || {
import time

import atspi as a

a.menu_choose("Options...")
dialog = a.window(r"^Options \[Tilvaro")
time.sleep(0.5)
a.find(dialog, "list", "Options pages")
# The page list has the focus: Down to "Hotkey Manage".
for _ in range(10):
    f = a.focus_after_keys("Down")
    if f is not None and f.name == "Hotkey Manage":
        break
else:
    raise LookupError("the page list never reached Hotkey Manage")
box = a.tab_to("text", "Create Appointment HotKey:")
a.key("ctrl+shift+k")
time.sleep(0.3)
shown = a.text_of(box)
if shown != "Shift+Ctrl+K":
    raise AssertionError(f"the hot-key box shows {shown!r}")
a.key("Return")
end = time.monotonic() + 10
while any(w.name.startswith("Options [") for w in a.windows()):
    if time.monotonic() > end:
        raise AssertionError("Enter did not close the options dialog with OK")
    time.sleep(0.2)
print("ok")
PY
    cat "$WORK/options.log" >&2
    die "the options dialog could not be used from the keyboard"
}

# The old key is given back, the new one works.
xdotool key F6
sleep 1.5
visible_window '^New Appointment - Calendar$' 5 >/dev/null && die "F6 still opens the appointment editor"
xdotool key ctrl+shift+k
ed=$(wait_window '^New Appointment - Calendar$') || die "Shift+Ctrl+K opened no appointment editor"
xdotool windowactivate --sync "$ed" 2>/dev/null || true
xdotool key --clearmodifiers Escape
window_gone '^New Appointment - Calendar$' || die "the appointment editor did not close"

# The desktop widgets' entrances (the calendar at 5,120 and the clock at
# 5,40, where a new installation puts them): a right click, the item, and
# the page selected in the list.
widget_entrance() {
    xdotool mousemove "$1" "$2" click 3
    sleep 0.8
    PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - "$3" "$4" >"$WORK/entrance.log" 2>&1 <<'PY' || {
import sys
import time

import atspi as a

item, page = sys.argv[1], sys.argv[2]
a.menu_choose(item)
dialog = a.window(r"^Options \[Tilvaro")
time.sleep(0.5)
selected = [o.name for o, _ in a.walk(dialog)
            if a.role(o) == "list item" and a.states(o).contains(a.pyatspi.STATE_SELECTED)]
if selected != [page]:
    raise AssertionError(f"{item} opened the options on {selected}, not {page}")
a.find(dialog, "panel", page)
a.key("Escape")
print("ok")
PY
        cat "$WORK/entrance.log" >&2
        die "\"$3\" did not open the options on the page \"$4\""
    }
    window_gone '^Options \[' || die "Escape did not close the options"
}
widget_entrance 100 250 "Options..." DesktopCal
widget_entrance 60 60 "Properties" DesktopClock

end_program || die "exit status $END_STATUS after SIGTERM"
# Shift 0x2000 + Ctrl 0x4000 + the virtual key of K, 0x4B.
grep -q '^AddPlanHotKey=24651' "$TILVARO_HOME/config.ini" || {
    grep HotKey "$TILVARO_HOME/config.ini" >&2
    die "config.ini does not hold the new appointment hot key"
}
echo "ok"
