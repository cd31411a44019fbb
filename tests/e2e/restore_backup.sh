#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: anna logs in
# automatically and makes an appointment; the program ends and has backed her
# data file up into DataBackup/. Her data file is then damaged. Bert logs in,
# opens "Restore" from the system menu, restores anna's backup into her
# account; the program restarts offering anna, she logs in with her password,
# and the appointment is in her data file again. The menu button and the
# menu items are found over AT-SPI by role and name.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
# shellcheck source=lib/atspi.sh
. "$SRC/tests/e2e/lib/atspi.sh"
e2e_begin Xvfb xdotool md5sum openbox dbus-daemon
atspi_python || die "no Python with pyatspi (python3-pyatspi) is installed"


home_setup "$WORK"
new_account "$CLI" anna 'pw a' auto || die "account create anna"
new_account "$CLI" bert 'pw b' || die "account create bert"
xvfb_desktop "$WORK" || die "Xvfb did not start"
atspi_start "$WORK" || die "the accessibility bus did not start"

# --- anna: an appointment, then the exit with its automatic backup -------------
start_program '^Tilvaro - anna$' || die "anna's main window did not appear"
sleep 0.5
new_appointment_by_keys 'Dentist from the backup' || die "the appointment editor did not open or close"
end_program || die "exit status $END_STATUS after SIGTERM"

backup="$TILVARO_HOME/DataBackup/anna_QvdBakupFile_1.qvbak"
[ -s "$backup" ] || die "no automatic backup in DataBackup/: $(ls -A "$TILVARO_HOME/DataBackup")"
today=$(date +%F)
printf 'pw a\n' | "$CLI" agenda --account anna "$today" "$today" | grep $'\tDentist from the backup$' >/dev/null ||
    die "the appointment was not stored"

# --- anna's data file is damaged ---------------------------------------------------
size=$(stat -c %s "$TILVARO_HOME/Data/anna.qvdat")
printf 'spilt coffee' | dd of="$TILVARO_HOME/Data/anna.qvdat" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
cp "$TILVARO_HOME/Data/anna.qvdat" "$WORK/damaged"
printf 'pw a\n' | "$CLI" account check anna 2>/dev/null && die "the damaged file still opened"

# --- bert restores anna's backup through the dialog --------------------------------
auto_login "$CLI" bert 'pw b' || die "config set"
start_program '^Tilvaro - bert$' append || die "bert's main window did not appear"
sleep 0.5
atspi press '^Tilvaro - bert$' "push button" "System menu" || die "no System menu button over AT-SPI"
sleep 0.5
atspi choose Tools "Restore" || die "no menu item Tools, Restore"
dialog=$(wait_window '^Restore Data$') || die "the restore dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
# The backup file box has the focus; two tabs reach the account box.
xdotool type --delay 10 "$backup"
xdotool key --clearmodifiers Tab Tab ctrl+a
xdotool type --delay 20 'anna'
xdotool key --clearmodifiers Return
question=$(wait_window '^Tilvaro$') || die "the restore did not ask"
xdotool windowactivate --sync "$question" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return
old=$APP_PID
status=0
wait "$old" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || die "the program did not end after the restore (status $status)"

cmp -s "$TILVARO_HOME/Data/~tmp" "$WORK/damaged" || die "the damaged file was not kept as Data/~tmp"
printf 'pw a\n' | "$CLI" account check anna || die "the restored file does not open"

# --- the new copy offers anna; she logs in and finds her appointment ----------------
login=$(visible_window '^Tilvaro$') || die "the new copy showed no login window"
grep -qx 'LoginName=anna' "$TILVARO_HOME/config.ini" || die "the settings do not offer anna"
grep -qx 'bAutoLogin=0' "$TILVARO_HOME/config.ini" || die "automatic login is still on"
xdotool windowactivate --sync "$login" 2>/dev/null || true
sleep 0.3
# The account box has the focus with the offered name selected; Enter moves on
# to the password.
xdotool key --clearmodifiers Return
sleep 0.2
xdotool type --delay 20 'pw a'
xdotool key --clearmodifiers Return
main=$(visible_window '^Tilvaro - anna$') || die "anna could not log in after the restore"
APP_PID=$(xdotool getwindowpid "$main")
sleep 0.5
kill -TERM "$APP_PID"
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
APP_PID=""
printf 'pw a\n' | "$CLI" agenda --account anna "$today" "$today" | grep $'\tDentist from the backup$' >/dev/null ||
    die "the appointment is not in the restored data file"
echo "restore_backup.sh: ok"
