#!/usr/bin/env bash
# The program in a system tray (trayer, an XEmbed tray) under its own Xvfb
# and openbox: the icon is embedded and shows today's day; a right click opens
# its menu; Ctrl+F8 hides and shows the main window, with NumLock off and on
# and after a new keyboard map moved F8;
# F6, F7 and F8 open a new appointment, a new todo item and a new note (F8
# as a sticky note alone, the hidden main window staying hidden); the
# close button and minimising hide the window to the tray; "Exit" in the tray
# menu ends the program. Then, with another program holding Ctrl+F8, the
# program starts and its other keys work.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox trayer xwininfo xprop import compare convert md5sum
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }
HOLDER="$BIN/tilvaro_key_holder"
RENDER="$BIN/tilvaro_tray_icon"
[ -x "$HOLDER" ] && [ -x "$RENDER" ] || fail "the test helpers are not built"

# shellcheck source=lib/account.sh
. "$TILVARO_SRC/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
account_codec_ok || fail "the password digest codec is wrong"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: Qt then uses the XEmbed tray rather than looking for a
# StatusNotifierItem host.
unset DBUS_SESSION_BUS_ADDRESS
printf 'pw 2\n' | "$CLI" account create anna >/dev/null || fail "account create"
auto_login "$CLI" anna 'pw 2' || fail "config set"

xvfb_start "$WORK" || fail "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")
trayer --edge bottom --align right --widthtype request --height 32 --transparent false \
    --tint 0xd0d0d0 --SetDockType true >"$WORK/trayer.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 50); do
    xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.1
done

# close_window ID: the window manager's close (Alt+F4), as a user closes it.
# Alt+F4 goes to the window the manager has focused; a window that has just
# appeared may not be it yet on a loaded machine, so a user (and this) who
# sees it still there presses again. Each press that was needed is told.
close_window() {
    local try
    for try in 1 2 3; do
        timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4
        for _ in $(seq 30); do
            xwininfo -id "$1" 2>/dev/null | grep 'IsViewable' >/dev/null || return 0
            sleep 0.1
        done
        echo "note: window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) still open after Alt+F4 $try;" \
            "the active window is $(xdotool getactivewindow 2>/dev/null || echo none)" >&2
    done
}
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# wait_gone NAME-PATTERN: up to 10 s for no visible window of that name.
wait_gone() {
    for _ in $(seq 100); do
        visible "$1" || return 0
        sleep 0.1
    done
    return 1
}
MAIN='^Tilvaro - anna$'

# tray_icon_window: the program's window inside the tray (a window of the
# program's process that is no top-level window of the window manager).
tray_icon_window() {
    local w
    for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep 'Map State: IsViewable' >/dev/null &&
            xwininfo -children -id "$w" 2>/dev/null | grep 'Parent window id: .*(has no name)' >/dev/null; then
            local size
            size=$(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
            case $size in 1x1) continue ;; esac
            [ "${size%x*}" -le 64 ] && { echo "$w"; return 0; }
        fi
    done
    return 1
}

start_program() {
    "$PROGRAM" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    wait_window "$MAIN" >/dev/null || fail "the main window did not appear"
}

# ---------------------------------------------------------------- all keys free
start_program
icon=""
for _ in $(seq 100); do
    icon=$(tray_icon_window) && break
    sleep 0.1
done
[ -n "$icon" ] || fail "no tray icon was embedded"
sleep 0.5

# The icon's picture against the program's drawing of each day at its size:
# today's is the nearest.
geometry=$(xwininfo -id "$icon" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w " " h}')
read -r iw ih <<<"$geometry"
import -window "$icon" "$WORK/icon.png" || fail "the icon could not be captured"
today=$(date +%-d)
side=$((iw < ih ? iw : ih))
# The tray's own colour, from the icon window's corner.
tray=$(convert "$WORK/icon.png" -format '%[pixel:p{0,0}]' info:)
best="" bestErr=""
for d in $(seq 1 31); do
    "$RENDER" "$d" "$side" "$WORK/day.png" || fail "tilvaro_tray_icon $d $side"
    # The drawing on the tray's colour, centred as the icon window centres it.
    convert -size "${iw}x${ih}" "xc:$tray" "$WORK/day.png" -gravity center -composite "$WORK/day_on.png"
    err=$(compare -metric RMSE "$WORK/icon.png" "$WORK/day_on.png" null: 2>&1 | awk '{print $1}' || true)
    if [ -z "$best" ] || awk -v a="$err" -v b="$bestErr" 'BEGIN {exit !(a < b)}'; then
        best=$d bestErr=$err
    fi
done
[ "$best" = "$today" ] || fail "the icon looks like day $best, not today ($today)"

# wait_tooltip: up to 5 s for a visible tool-tip window of the program.
wait_tooltip() {
    local w
    for _ in $(seq 50); do
        for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep _NET_WM_WINDOW_TYPE_TOOLTIP >/dev/null && return 0
        done
        sleep 0.1
    done
    return 1
}
# other_windows: the program's visible windows that are no tool tips.
other_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep _NET_WM_WINDOW_TYPE_TOOLTIP >/dev/null || echo "$w"
    done | sort
}

# Resting on the icon shows the summary balloon; a right click opens the menu.
xdotool mousemove --window "$icon" 5 5
wait_tooltip || fail "resting on the icon showed no summary"
before=$(other_windows)
xdotool click 3
opened=""
for _ in $(seq 50); do
    [ -n "$(comm -13 <(echo "$before") <(other_windows))" ] && { opened=1; break; }
    sleep 0.1
done
[ -n "$opened" ] || fail "a right click on the icon opened no menu"
xdotool key Escape
xdotool mousemove 300 300
sleep 0.3

# Ctrl+F8 hides and shows the main window, with NumLock off and then on.
for numlock in off on; do
    [ "$numlock" = on ] && xdotool key Num_Lock
    sleep 0.3
    xdotool key ctrl+F8
    wait_gone "$MAIN" || fail "Ctrl+F8 (NumLock $numlock) did not hide the main window"
    xdotool key ctrl+F8
    wait_window "$MAIN" >/dev/null || fail "Ctrl+F8 (NumLock $numlock) did not show the main window"
done
xdotool key Num_Lock

# A new keyboard map moves F8 to another keycode: Ctrl+F8 still works there.
keymap=$(xmodmap -pke)
f8=$(awk '$4 == "F8" { print $2; exit }' <<<"$keymap")
spare=$(awk 'NF == 3 && $2 > 200 { print $2; exit }' <<<"$keymap")
[ -n "$f8" ] && [ -n "$spare" ] || fail "no F8 or no free keycode in the X server's map"
xmodmap -e "keycode $f8 = NoSymbol" -e "keycode $spare = F8"
sleep 0.3
xdotool key ctrl+F8
wait_gone "$MAIN" || fail "Ctrl+F8 on its new keycode did not hide the main window"
xdotool key ctrl+F8
wait_window "$MAIN" >/dev/null || fail "Ctrl+F8 on its new keycode did not show the main window"
xmodmap -e "keycode $spare = NoSymbol" -e "keycode $f8 = F8"
sleep 0.3

# F6, F7: the editors open, also from another focused window (the tray's).
xdotool key F6
ed=$(wait_window '^New Appointment - Calendar$') || fail "F6 opened no appointment editor"
close_window "$ed"
wait_gone '^New Appointment - Calendar$' || fail "the appointment editor did not close"
xdotool key F7
ed=$(wait_window '^New - Todo Item$') || fail "F7 opened no todo editor"
close_window "$ed"
wait_gone '^New - Todo Item$' || fail "the todo editor did not close"

# F8 with the main window hidden: the new note opens as a sticky note alone,
# and the main window stays in the tray.
xdotool key ctrl+F8
wait_gone "$MAIN" || fail "Ctrl+F8 did not hide the main window"
xdotool key F8
note=$(wait_window ' - Note$') || fail "F8 opened no sticky note"
sleep 0.5
visible "$MAIN" && fail "F8 showed the hidden main window"
close_window "$note"
wait_gone ' - Note$' || fail "the sticky note did not close"
xdotool key ctrl+F8
wait_window "$MAIN" >/dev/null || fail "Ctrl+F8 did not show the main window again"

# The close button hides the window to the tray; the icon brings it back.
main=$(wait_window "$MAIN")
close_window "$main"
wait_gone "$MAIN" || fail "closing the main window did not hide it to the tray"
kill -0 "$APP_PID" || fail "closing the main window ended the program"
xdotool mousemove --window "$icon" 5 5 click 1
wait_window "$MAIN" >/dev/null || fail "a click on the icon did not show the main window"

# Minimising sends the window to the tray: withdrawn, not just iconified.
main=$(wait_window "$MAIN")
xdotool windowminimize --sync "$main" 2>/dev/null || xdotool windowminimize "$main"
withdrawn=""
for _ in $(seq 50); do
    # A withdrawn window has its WM_STATE removed by the window manager (or
    # set to Withdrawn); an iconified one says Iconic.
    state=$(xprop -id "$main" WM_STATE 2>/dev/null || true)
    if ! echo "$state" | grep -q 'window state: \(Iconic\|Normal\)'; then
        withdrawn=1
        break
    fi
    sleep 0.1
done
[ -n "$withdrawn" ] || fail "minimising did not send the main window to the tray"
xdotool mousemove --window "$icon" 5 5 click 1
wait_window "$MAIN" >/dev/null || fail "a click on the icon did not bring the minimised window back"

# "Exit", the last item of the tray menu, ends the program cleanly.
xdotool mousemove --window "$icon" 5 5 click 3
sleep 0.8
xdotool key Up Return
status=0
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "Exit in the tray menu did not end the program"
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after Exit"

# ---------------------------------------------------------------- Ctrl+F8 taken
"$HOLDER" ffc5 4 >"$WORK/holder.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 50); do
    grep -q held "$WORK/holder.log" && break
    sleep 0.1
done
grep -q held "$WORK/holder.log" || fail "the key holder could not take Ctrl+F8: $(cat "$WORK/holder.log")"
start_program
sleep 1
xdotool key ctrl+F8
sleep 1
visible "$MAIN" || fail "Ctrl+F8, held by another program, still reached the program"
xdotool key F6
ed=$(wait_window '^New Appointment - Calendar$') || fail "F6 did not work while Ctrl+F8 was taken"
close_window "$ed"
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "tray.sh: ok"
