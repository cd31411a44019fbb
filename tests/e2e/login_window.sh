#!/usr/bin/env bash
# A login through the login window, as a new user types it, with a password of
# 20 Chinese characters (60 bytes in UTF-8, the most the window takes): the
# same password with its last character changed is refused with the login's
# message, the right one opens the main window, and with AutoLogin unticked
# config.ini keeps no remembered password, neither while the program runs nor
# after it ends.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox

RIGHT='春夏秋冬东南西北上下左右前后日月山水花宇'
WRONG='春夏秋冬东南西北上下左右前后日月山水花安'
[ "$(printf '%s' "$RIGHT" | wc -c)" -eq 60 ] || die "the password is not 60 bytes"

home_setup "$WORK"
printf '%s\n' "$RIGHT" | "$CLI" account create mei >/dev/null || die "account create"
for kv in "LoginName mei" "bAutoLogin 0" "bShowSplash 0" "bShowMainformOfterStart 1"; do
    # shellcheck disable=SC2086
    "$CLI" config set CUSTOM_CONFIG $kv >/dev/null || die "config set $kv"
done
INI="$TILVARO_HOME/config.ini"
xvfb_desktop "$WORK" || die "Xvfb did not start"

no_remembered_password() { ! grep -q '^LoginPassWd=..*' "$INI"; }
# windows_named PATTERN: the visible windows of that name, one a line.
windows_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | sort || true; }

start_program '^Tilvaro$' || die "the login window did not appear"
login=$MAIN_WINDOW
sleep 0.5
before=$(windows_named '^Tilvaro$')
# The account box holds the last name; Enter goes on to the password.
xdotool key --clearmodifiers Return
sleep 0.3
xdotool type --delay 40 "$WRONG"
xdotool key --clearmodifiers Return
# The message box, captioned like the login window, is the new one.
box=""
for _ in $(seq 100); do
    box=$(comm -13 <(printf '%s\n' "$before") <(windows_named '^Tilvaro$') | head -n1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || die "a password differing in its last byte was not refused"
[ -z "$(windows_named '^Tilvaro - mei$')" ] || die "the main window opened for the wrong password"
# The box goes; the password box has its text selected, to be typed over.
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
    windows_named '^Tilvaro$' | grep -x "$box" >/dev/null || break
    sleep 0.1
done
windows_named '^Tilvaro$' | grep -x "$box" >/dev/null && die "the message box stayed"
xdotool windowactivate --sync "$login" 2>/dev/null || true
sleep 0.3
xdotool type --delay 40 "$RIGHT"
xdotool key --clearmodifiers Return
wait_window '^Tilvaro - mei$' >/dev/null || die "the right 60-byte password did not log in"

sleep 1
no_remembered_password || die "config.ini remembers the password while AutoLogin is off: $(grep LoginPassWd "$INI")"
end_program || die "exit status $END_STATUS after SIGTERM"
grep -q '^LoginName=mei' "$INI" || die "the login name was not saved"
no_remembered_password || die "config.ini remembers the password after the end: $(grep LoginPassWd "$INI")"
echo "login_window.sh: ok"
