#!/usr/bin/env bash
# "Sync with a CalDAV Server..." in the whole program, against Radicale on
# 127.0.0.1: another program folder has put an appointment on the server
# with tilvaro-cli; anna opens the dialog from the system menu's Tools (the
# items found over AT-SPI), types the server's address, her user name and
# password, and presses "Sync Now". The dialog says what was received; the
# options dialog's NetWork page opens the same dialog, which shows the last
# sync; after the program ends her data file holds the appointment. At the
# next start the program syncs by itself and brings the laptop's next one.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
command -v radicale >/dev/null && command -v htpasswd >/dev/null || {
    echo "radicale or htpasswd is missing (scripts/install-deps.sh installs them)" >&2
    exit 77
}
e2e_begin Xvfb xdotool openbox dbus-daemon curl
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"

# The server: a free port, its configuration and storage in the test's folder.
SRV=$WORK/server
mkdir -p "$SRV"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
URL="http://127.0.0.1:$PORT/"
htpasswd -B -b -c "$SRV/users" anna s3cret 2>/dev/null
cat >"$SRV/config" <<CFG
[server]
hosts = 127.0.0.1:$PORT
[auth]
type = htpasswd
htpasswd_filename = $SRV/users
htpasswd_encryption = bcrypt
[rights]
type = owner_only
[storage]
filesystem_folder = $SRV/collections
[logging]
level = warning
CFG
radicale --config "$SRV/config" >>"$SRV/log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do
    curl -s -o /dev/null "$URL" 2>/dev/null && break
    sleep 0.1
done
curl -s -o /dev/null "$URL" || die "radicale did not start: $(cat "$SRV/log")"

# The other machine: its own program folder puts its calendar on the server.
OTHER=$WORK/other
mkdir -p "$OTHER"
TILVARO_HOME=$OTHER "$CLI" account create anna <<<"secret" >/dev/null || die "account create (other)"
echo secret | TILVARO_HOME=$OTHER "$CLI" add --account anna 2027-01-20 09:30 "Dentist from the laptop" >/dev/null ||
    die "add (other)"
cal=$(echo secret | TILVARO_HOME=$OTHER "$CLI" calendars --account anna | head -n 1 | cut -f3)
printf 'secret\ns3cret\n' | TILVARO_HOME=$OTHER "$CLI" sync --account anna --setup "$URL" anna >/dev/null ||
    die "sync setup (other)"
echo secret | TILVARO_HOME=$OTHER "$CLI" sync --account anna --publish "$cal" >/dev/null || die "publish (other)"
ls "$SRV"/collections/collection-root/anna/*/*.ics >/dev/null 2>&1 || die "the server holds no item of the other folder"

home_setup "$WORK"
new_account "$CLI" anna 'pw a' auto || die "account create anna"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"
start_program '^Tilvaro - anna$' || die "anna's main window did not appear"
sleep 0.5

atspi press '^Tilvaro - anna$' "push button" "System menu" || die "no System menu button over AT-SPI"
sleep 0.5
atspi choose Tools "Sync with a CalDAV Server..." || die "no menu item Tools, Sync with a CalDAV Server..."
wait_window '^Sync with a CalDAV Server$' >/dev/null || die "the sync dialog did not open"

PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" URL="$URL" "$ATSPI_PYTHON" - >"$WORK/sync.log" 2>&1 <<'PY' || {
import os
import time

import atspi as a

dialog = a.window(r"^Sync with a CalDAV Server$")
for role, name, text in (
    ("text", "Server address:", os.environ["URL"]),
    ("text", "User name:", "anna"),
    ("password text", "Password:", "s3cret"),
):
    box = a.find(dialog, role, name)
    box.queryEditableText().setTextContents(text)
a.act(a.find(dialog, "push button", "Sync Now"))
deadline = time.time() + 30
said = ""
while time.time() < deadline:
    said = " ".join(l.name for l in a.find_all(dialog, "label") if "received" in (l.name or ""))
    if said:
        break
    time.sleep(0.2)
print("RESULT", said)
assert "1 received" in said, said
a.act(a.find(dialog, "push button", "Close"))
PY
    cat "$WORK/sync.log" >&2
    die "the sync dialog did not sync"
}
window_gone '^Sync with a CalDAV Server$' || die "the sync dialog did not close"

# The options' NetWork page opens the same dialog.
atspi press '^Tilvaro - anna$' "push button" "System menu" || die "no System menu button over AT-SPI"
sleep 0.5
PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" - >"$WORK/options.log" 2>&1 <<'PY' || {
import time

import atspi as a

a.menu_choose("Options...")
dialog = a.window(r"^Options \[Tilvaro")
a.find(dialog, "list", "Options pages")
# The page list has the focus: Down to "NetWork", the last page.
for _ in range(10):
    f = a.focus_after_keys("Down")
    if f is not None and f.name == "NetWork":
        break
else:
    raise LookupError("the page list never reached NetWork")
a.act(a.find(dialog, "push button", "Sync with a CalDAV Server..."))
sync = a.window(r"^Sync with a CalDAV Server$")
said = " ".join((l.name or "") for l in a.find_all(sync, "label"))
print("SAID", said)
assert "Last sync" in said, said
a.act(a.find(sync, "push button", "Close"))
time.sleep(0.5)
a.key("Escape")
PY
    cat "$WORK/options.log" >&2
    die "the options' NetWork page did not open the sync dialog"
}

# The server's calendar, read by the dialog's sync, is in anna's data file.
end_program || die "exit status $END_STATUS after SIGTERM"
out=$(echo 'pw a' | "$CLI" agenda --account anna 2027-01-01 2027-01-31 | cut -f7)
[ "$out" = "Dentist from the laptop" ] || die "anna's agenda after the sync: $out"

# The laptop adds another; the next start syncs by itself a few seconds
# after the login.
echo secret | TILVARO_HOME=$OTHER "$CLI" add --account anna --calendar "$cal" 2027-01-21 10:00 "Second from the laptop" \
    >/dev/null || die "add (other, second)"
echo secret | TILVARO_HOME=$OTHER "$CLI" sync --account anna >/dev/null || die "sync (other, second)"
start_program '^Tilvaro - anna$' || die "anna's main window did not appear again"
# Its sync comes 5 s after the login.
sleep 9
end_program || die "exit status $END_STATUS after SIGTERM"
out=$(echo 'pw a' | "$CLI" agenda --account anna 2027-01-01 2027-01-31 | cut -f7 | sort)
[ "$out" = $'Dentist from the laptop\nSecond from the laptop' ] || die "anna's agenda after the login's sync: $out"
echo ok
