#!/usr/bin/env bash
# The main window in the skin's frame under Xvfb, openbox and xcompmgr: no
# window manager frame; dragging the top frame moves the window, dragging
# the corner makes it larger, the left edge stops above 506 pixels; the
# Skins submenu switches to Daylight at once (its frame buttons on the
# left), whose maximise button covers the work area and gives the window
# back; "Use the Desktop's Window Frame" gives the window the window
# manager's frame and takes it back; the close button hides the window to
# the tray; the skin chosen is in config.ini after the program ends.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
# shellcheck source=lib/desktop.sh
. "$TILVARO_SRC/tests/e2e/lib/desktop.sh"
e2e_begin Xvfb xdotool openbox xcompmgr trayer xwininfo xprop

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No session bus: Qt uses the XEmbed tray of trayer.
unset DBUS_SESSION_BUS_ADDRESS
printf 'pw 2\n' | "$CLI" account create anna >/dev/null || die "account create"
auto_login "$CLI" anna 'pw 2' || die "config set"
for kv in "bShowMainformOfterStart 1" "bShowDeskCal 0" "bShowDeskClock 0" "bShowSplash 0"; do
    # shellcheck disable=SC2086
    "$CLI" config set CUSTOM_CONFIG $kv >/dev/null || die "config set $kv"
done
"$CLI" config set FORM formLeft 200 >/dev/null
"$CLI" config set FORM formTop 100 >/dev/null
"$CLI" config set FORM formWidth 650 >/dev/null
"$CLI" config set FORM formHeight 450 >/dev/null

xvfb_desktop "$WORK" 1280x800x24 || die "Xvfb did not start"
xvfb_compositor
trayer --edge bottom --align right --widthtype request --height 32 --transparent false \
    --SetDockType true >"$WORK/trayer.log" 2>&1 &
PIDS+=("$!")
for _ in $(seq 50); do
    xdotool search --classname trayer >/dev/null 2>&1 && break
    sleep 0.1
done

MAIN='^Tilvaro - anna$'
start_program "$MAIN" || die "the main window did not show"
W=$MAIN_WINDOW

# geometry_is "X Y WIDTH HEIGHT" [TENTHS]: waits for the window to stand
# there (each value within 2 pixels).
geometry_is() {
    local want=$1 got=""
    for _ in $(seq "${2:-50}"); do
        got=$(window_geometry "$W")
        if awk -v a="$got" -v b="$want" 'BEGIN { n = split(a, x, " "); split(b, y, " ");
                for (i = 1; i <= n; i++) { d = x[i] - y[i]; if (d < -2 || d > 2) exit 1 } }'; then
            return 0
        fi
        sleep 0.1
    done
    echo "window at $got, not $want" >&2
    return 1
}
# drag X Y DX DY: presses the left button at X,Y (absolute), moves by DX,DY
# in steps and lets go.
drag() {
    local x=$1 y=$2 dx=$3 dy=$4 i
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove "$((x + dx * i / 10))" "$((y + dy * i / 10))"
        sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
}

window_undecorated "$W" || die "the window manager framed the main window: $(xprop -id "$W" _NET_FRAME_EXTENTS)"
# Longhorn's frames: 10 pixels at the sides, 36 above, 14 below.
geometry_is "190 64 670 500" || die "the window is not where config.ini puts it, in Longhorn's frames"

read -r X Y WD HT <<<"$(window_geometry "$W")"
drag $((X + 200)) $((Y + 20)) 120 70
# The window system takes the move over once the mouse has gone the drag
# distance (the first step): from then on the window follows it.
read -r X2 Y2 WD2 HT2 <<<"$(window_geometry "$W")"
[ $((X2 - X)) -ge 100 ] && [ $((X2 - X)) -le 122 ] && [ $((Y2 - Y)) -ge 55 ] && [ $((Y2 - Y)) -le 72 ] &&
    [ "$WD2 $HT2" = "$WD $HT" ] || die "dragging the top frame moved the window from $X,$Y to $X2,$Y2"

read -r X Y WD HT <<<"$(window_geometry "$W")"
# The corner: 12 x 8, 8 pixels from the bottom frame's right end.
drag $((X + WD - 14)) $((Y + HT - 10)) 90 60
geometry_is "$X $Y $((WD + 90)) $((HT + 60))" || die "dragging the corner did not make the window larger"

read -r X Y WD HT <<<"$(window_geometry "$W")"
# The left edge, dragged in ten steps until the content would be 400 wide,
# stops at the last width above 506 it was dragged to, less than a step
# above it.
STEP=$(((WD - 20 - 400) / 10))
drag $((X + 3)) $((Y + 200)) $((WD - 20 - 400)) 0
read -r X2 _ WD2 _ <<<"$(window_geometry "$W")"
[ $((WD2 - 20)) -gt 506 ] && [ $((WD2 - 20)) -le $((506 + STEP + 1)) ] ||
    die "the left edge went to a content width of $((WD2 - 20))"
[ $((X2 + WD2)) -eq $((X + WD)) ] || die "dragging the left edge moved the right edge"

# The system menu from its toolbar button (10, 7 in Longhorn's toolbar),
# Skins, and the first skin after "Refresh skin": Daylight.
read -r X Y WD HT <<<"$(window_geometry "$W")"
xdotool mousemove $((X + 10 + 28)) $((Y + 36 + 7 + 15)) click 1
sleep 1
xdotool key Down Down Right
sleep 0.5
xdotool key Down Return
# Daylight's frames are 8 at the sides, 33 above, 13 below: the content
# stays where it was.
geometry_is "$((X + 2)) $((Y + 3)) $((WD - 4)) $((HT - 4))" ||
    die "choosing Daylight did not put the window into its frames"

# Daylight's frame buttons from the caption's left end: minimise at 16,
# maximise at 38, close at 60, 16 x 16, 11 down.
read -r X Y WD HT <<<"$(window_geometry "$W")"
xdotool mousemove $((X + 46)) $((Y + 19)) click 1
read -r AX AY AW AH < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
# Covering the work area, the frames past its edges by the cuts (5 each).
geometry_is "$((AX - 5)) $((AY - 5)) $((AW + 10)) $((AH + 10))" || die "the maximise button did not maximise"
xdotool mousemove $((AX - 5 + 46)) $((AY - 5 + 19)) click 1
geometry_is "$X $Y $WD $HT" || die "the maximise button did not give the window back"

# "Use the Desktop's Window Frame", the last item of the Skins submenu
# (Daylight's menu button is in its toolbar at the bottom): the window
# manager frames the window, whose content keeps its place; and back.
desktop_frame_item() {
    read -r X Y WD HT <<<"$(window_geometry "$W")"
    xdotool mousemove $((X + $1 + 10 + 18)) $((Y + HT - $2 - 40 + 5 + 15)) click 1
    sleep 1
    xdotool key Down Down Right
    sleep 0.5
    xdotool key Down Down Down Return
    sleep 1
    W=$(wait_window "$MAIN") || die "the main window went with its frame"
}
desktop_frame_item 8 13
for _ in $(seq 50); do window_undecorated "$W" || break; sleep 0.1; done
window_undecorated "$W" && die "the window manager did not frame the window with the desktop's frame chosen"
geometry_is "$((X + 8)) $((Y + 33)) $((WD - 16)) $((HT - 46))" ||
    die "the content moved when the desktop's frame was chosen"
desktop_frame_item 0 0
for _ in $(seq 50); do window_undecorated "$W" && break; sleep 0.1; done
window_undecorated "$W" || die "the skin's frame did not come back"
geometry_is "$((X - 8)) $((Y - 33)) $((WD + 16)) $((HT + 46))" || die "the content moved when the skin's frame came back"

read -r X Y WD HT <<<"$(window_geometry "$W")"
xdotool mousemove $((X + 68)) $((Y + 19)) click 1
window_gone "$MAIN" 50 || die "the close button did not hide the window"
kill -0 "$APP_PID" 2>/dev/null || die "the close button ended the program"

end_program || die "the program ended with status $END_STATUS"
grep -q '^current_mainskin_Name=Daylight' "$TILVARO_HOME/config.ini" ||
    die "the skin chosen was not stored: $(grep current_mainskin "$TILVARO_HOME/config.ini")"
echo "ok"
