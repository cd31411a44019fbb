#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: anna logs in
# automatically and makes an appointment; the program ends and has backed her
# data file up into DataBackup/. Her data file is then damaged. Bert logs in,
# opens "Restore" from the system menu, restores anna's backup into her
# account; the program restarts offering anna, she logs in with her password,
# and the appointment is in her data file again.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# shellcheck source=lib/account.sh
. "$TILVARO_SRC/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
account_codec_ok || fail "the password digest codec is wrong"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pw a\n' | "$CLI" account create anna >/dev/null || fail "account create anna"
printf 'pw b\n' | "$CLI" account create bert >/dev/null || fail "account create bert"
auto_login "$CLI" anna 'pw a' || fail "config set"

xvfb_start "$WORK" || fail "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")

# visible_window NAME-PATTERN: the first visible window whose name matches,
# waiting up to 30 s, whichever process shows it.
visible_window() {
    local w=""
    for _ in $(seq 300); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

# end_program: SIGTERM to the program in APP_PID, which must end with status 0.
end_program() {
    kill -TERM "$APP_PID"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
}

# --- anna: an appointment, then the exit with its automatic backup -------------
"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Tilvaro - anna$') || fail "anna's main window did not appear"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
# Tab to the month, the menu key, "New Appointment...", a subject, Ctrl+Enter.
xdotool key --clearmodifiers Tab
sleep 0.3
xdotool key --clearmodifiers Menu
sleep 0.5
xdotool key --clearmodifiers Down Return
editor=$(wait_window '^New Appointment - Calendar$') || fail "the appointment editor did not open"
xdotool windowactivate --sync "$editor" 2>/dev/null || true
sleep 0.3
xdotool type --delay 20 'Dentist from the backup'
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name 'Dentist from the backup - Appointment' >/dev/null 2>&1 || break
    sleep 0.1
done
end_program

backup="$TILVARO_HOME/DataBackup/anna_QvdBakupFile_1.qvbak"
[ -s "$backup" ] || fail "no automatic backup in DataBackup/: $(ls -A "$TILVARO_HOME/DataBackup")"
today=$(date +%F)
printf 'pw a\n' | "$CLI" agenda --account anna "$today" "$today" | grep -q $'\tDentist from the backup$' ||
    fail "the appointment was not stored"

# --- anna's data file is damaged ---------------------------------------------------
size=$(stat -c %s "$TILVARO_HOME/Data/anna.qvdat")
printf 'spilt coffee' | dd of="$TILVARO_HOME/Data/anna.qvdat" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
cp "$TILVARO_HOME/Data/anna.qvdat" "$WORK/damaged"
printf 'pw a\n' | "$CLI" account check anna 2>/dev/null && fail "the damaged file still opened"

# --- bert restores anna's backup through the dialog --------------------------------
auto_login "$CLI" bert 'pw b' || fail "config set"
"$PROGRAM" >>"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Tilvaro - bert$') || fail "bert's main window did not appear"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 0.5
# The system menu button sits at the toolbar's left. In its menu, Tools is
# the sixth item from the bottom (Exit, Help, About..., Logout, Create New
# Account); in Tools, Restore is the seventh after the first that can be
# chosen (Show Desktop Calendar).
xdotool mousemove --window "$main" 20 16 click 1
sleep 0.5
xdotool key --clearmodifiers Up Up Up Up Up Up Right
sleep 0.3
xdotool key --clearmodifiers Down Down Down Down Down Down Down Return
dialog=$(wait_window '^Restore Data$') || fail "the restore dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
# The backup file box has the focus; two tabs reach the account box.
xdotool type --delay 10 "$backup"
xdotool key --clearmodifiers Tab Tab ctrl+a
xdotool type --delay 20 'anna'
xdotool key --clearmodifiers Return
question=$(wait_window '^Tilvaro$') || fail "the restore did not ask"
xdotool windowactivate --sync "$question" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Return
old=$APP_PID
status=0
wait "$old" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "the program did not end after the restore (status $status)"

cmp -s "$TILVARO_HOME/Data/~tmp" "$WORK/damaged" || fail "the damaged file was not kept as Data/~tmp"
printf 'pw a\n' | "$CLI" account check anna || fail "the restored file does not open"

# --- the new copy offers anna; she logs in and finds her appointment ----------------
login=$(visible_window '^Tilvaro$') || fail "the new copy showed no login window"
grep -qx 'LoginName=anna' "$TILVARO_HOME/config.ini" || fail "the settings do not offer anna"
grep -qx 'bAutoLogin=0' "$TILVARO_HOME/config.ini" || fail "automatic login is still on"
xdotool windowactivate --sync "$login" 2>/dev/null || true
sleep 0.3
# The account box has the focus with the offered name selected; Enter moves on
# to the password.
xdotool key --clearmodifiers Return
sleep 0.2
xdotool type --delay 20 'pw a'
xdotool key --clearmodifiers Return
main=$(visible_window '^Tilvaro - anna$') || fail "anna could not log in after the restore"
APP_PID=$(xdotool getwindowpid "$main")
sleep 0.5
kill -TERM "$APP_PID"
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
APP_PID=""
printf 'pw a\n' | "$CLI" agenda --account anna "$today" "$today" | grep -q $'\tDentist from the backup$' ||
    fail "the appointment is not in the restored data file"
echo "restore_backup.sh: ok"
