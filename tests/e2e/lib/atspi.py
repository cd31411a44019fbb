"""The program as a screen reader sees it: its windows, their controls found
by role and name over AT-SPI (pyatspi), and the interactive objects that have
no name. Used by the whole-process tests under the accessibility bus that
atspi.sh starts; run as a script it prints the program's tree:

    python3 atspi.py tree [WINDOW-REGEX]
    python3 atspi.py unnamed [WINDOW-REGEX]

and, for the shell tests, finds a control by role and name in the window
whose name matches rather than by where a skin puts it:

    python3 atspi.py press WINDOW-REGEX ROLE NAME...    (its action)
    python3 atspi.py where WINDOW-REGEX ROLE NAME...    (its middle: "X Y")

(NAME "*": the first of that role, whatever its name; "~REGEX": the first
whose name matches; more ROLE NAME pairs: each under the one before)
    python3 atspi.py choose ITEM...   (in the menu just opened, by the keys)
"""
import re
import subprocess
import sys
import time

import pyatspi

APP_NAME = "Tilvaro"

# What a user acts on. Scroll bars and table headers Qt makes on its own are
# left out: a screen reader names them by their place.
INTERACTIVE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text",
    "password text", "entry", "spin button", "slider", "list", "tree", "table",
    "tree table", "list item", "table cell", "menu item", "check menu item",
    "radio menu item", "menu", "page tab", "page tab list", "link", "calendar",
}
# Rows and cells count only where the user can pick them; an empty grid cell
# around a month is not something to name.
ITEM_ROLES = {"list item", "table cell"}


def _wait(find, timeout, what):
    end = time.monotonic() + timeout
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > end:
            raise LookupError(f"not found within {timeout} s: {what}")
        time.sleep(0.2)


def role(obj):
    return obj.getRoleName()


def states(obj):
    return obj.getState()


def showing(obj):
    s = states(obj)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def children(obj):
    out = []
    for i in range(obj.childCount):
        try:
            c = obj.getChildAtIndex(i)
        except Exception:  # an object gone while it is read
            continue
        if c is not None:
            out.append(c)
    return out


def app(timeout=30):
    def find():
        desk = pyatspi.Registry.getDesktop(0)
        for a in children(desk):
            if a.name == APP_NAME:
                return a
        return None
    return _wait(find, timeout, f"the application {APP_NAME}")


def windows(only_showing=True):
    """The program's top-level objects: windows, dialogs, popup menus."""
    return [w for w in children(app()) if not only_showing or showing(w)]


def window(pattern, timeout=30):
    rx = re.compile(pattern)

    def find():
        for w in windows():
            if rx.search(w.name or ""):
                return w
        return None
    return _wait(find, timeout, f"a window named /{pattern}/")


def walk(obj, depth=0, limit=40):
    """obj and the showing objects under it, depth first."""
    yield obj, depth
    if depth >= limit:
        return
    for c in children(obj):
        try:
            if showing(c):
                yield from walk(c, depth + 1, limit)
        except Exception:
            continue


def path_of(obj):
    parts = []
    o = obj
    while o is not None and role(o) != "application":
        parts.append(f"{role(o)}:{o.name!r}")
        o = o.parent
    return " < ".join(parts)


def interactive(obj):
    r = role(obj)
    if r not in INTERACTIVE_ROLES:
        return False
    if r in ITEM_ROLES:
        return states(obj).contains(pyatspi.STATE_SELECTABLE)
    if r == "text":
        # Read-only texts are labels to a screen reader; only boxes the user
        # types in, or can focus to read, need a name of their own.
        s = states(obj)
        return s.contains(pyatspi.STATE_EDITABLE) or s.contains(pyatspi.STATE_FOCUSABLE)
    return True


def unnamed(root):
    """Paths of the interactive objects under root that have no name."""
    return [path_of(o) for o, _ in walk(root) if interactive(o) and not (o.name or "").strip()]


def find(root, role_name, name=None, timeout=10):
    """The first showing object under root of that role whose name is name
    (or matches it, given as a compiled pattern)."""
    def match(o):
        if role(o) != role_name:
            return False
        if name is None:
            return True
        if hasattr(name, "search"):
            return bool(name.search(o.name or ""))
        return o.name == name

    def look():
        for o, _ in walk(root):
            if match(o):
                return o
        return None
    return _wait(look, timeout, f"{role_name} {name!r} under {root.name!r}")


def find_all(root, role_name, name=None):
    """Every showing object under root of that role (and that name)."""
    return [o for o, _ in walk(root) if role(o) == role_name and (name is None or o.name == name)]


def act(obj, action=None):
    """Runs the object's action (its first one, or the one named)."""
    a = obj.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    if not names:
        raise LookupError(f"{path_of(obj)} has no action")
    index = names.index(action) if action else 0
    a.doAction(index)


def focus_after(do, settle=0.6):
    """Runs do() and returns the object that has the focus after it, from
    the focus events (a popup menu is no child of the application: a screen
    reader, too, meets it by its focus). None when no focus moved."""
    from gi.repository import GLib
    got = []

    def on_focus(event):
        if event.detail1:
            got.append(event.source)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    def begin():
        do()
        GLib.timeout_add(int(settle * 1000), lambda: pyatspi.Registry.stop() or False)
        return False

    GLib.timeout_add(10, begin)
    try:
        pyatspi.Registry.start()
    finally:
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    return got[-1] if got else None


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def focus_after_keys(*keys, settle=0.6):
    return focus_after(lambda: key(*keys), settle)


def tab_to(role_name, name, tries=30):
    """Tab until the object of that role and name has the focus: it is
    reachable by the keyboard. LookupError with the focus path otherwise."""
    met = []
    last = None
    for _ in range(tries):
        # Tab is a character in a text of many lines (a note): Ctrl+Tab
        # leaves it, as a user does.
        multi = last is not None and states(last).contains(pyatspi.STATE_MULTI_LINE)
        f = focus_after_keys("ctrl+Tab" if multi else "Tab")
        if f is None:
            continue
        last = f
        if role(f) == role_name and f.name == name:
            return f
        met.append(f"{role(f)}:{f.name!r}")
    raise LookupError(f"Tab never reached {role_name} {name!r}; it went {met}")


def menu_choose(item, tries=30):
    """In the menu that has just opened, Down (then Up, for the item Qt opens
    the menu on, which takes no focus event) until the item named `item` has
    the focus, then Return (Right for a submenu). Returns the menu. LookupError
    when the item is not met."""
    seen = []
    for direction in ("Down", "Up"):
        met = []
        for _ in range(tries):
            f = focus_after_keys(direction)
            if f is None:
                continue
            if f.name == item:
                key("Right" if states(f).contains(pyatspi.STATE_EXPANDABLE) else "Return")
                return f.parent
            if f.name in met:
                break
            met.append(f.name)
        seen += met
    raise LookupError(f"no menu item {item!r} in a menu of {seen}")


def text_of(obj):
    t = obj.queryText()
    return t.getText(0, t.characterCount)


def tree(root):
    for o, d in walk(root):
        mark = " (UNNAMED)" if interactive(o) and not (o.name or "").strip() else ""
        print("  " * d + f"[{role(o)}] {o.name!r}{mark}")


def middle(obj):
    """The middle of the object on the screen."""
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def main(argv):
    what = argv[1] if len(argv) > 1 else "tree"
    if what in ("press", "where"):
        if len(argv) < 5 or len(argv) % 2 == 0:
            print(f"usage: atspi.py {what} WINDOW-REGEX ROLE NAME...", file=sys.stderr)
            return 2
        obj = window(argv[2])
        for role_name, name in zip(argv[3::2], argv[4::2]):
            if name == "*":
                name = None
            elif name.startswith("~"):
                name = re.compile(name[1:])
            obj = find(obj, role_name, name)
        if what == "press":
            act(obj)
        else:
            print("%d %d" % middle(obj))
        return 0
    if what == "choose":
        for item in argv[2:]:
            menu_choose(item)
            time.sleep(0.4)
        return 0
    pattern = argv[2] if len(argv) > 2 else None
    roots = [window(pattern)] if pattern else windows()
    bad = 0
    for r in roots:
        if what == "tree":
            tree(r)
        else:
            for p in unnamed(r):
                print(p)
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
