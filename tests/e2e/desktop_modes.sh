#!/usr/bin/env bash
# The desktop calendar's window modes in the whole program, under its own Xvfb
# with openbox: pinned to the desktop it is on every workspace and kept below
# the other windows; its menu's "Normal window" takes it off the desktop onto
# the workspace the user looks at, where it stays when the user moves on.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox xprop xwininfo

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
new_account "$CLI" vera 'pw 8' auto || die "account create"
for kv in "CUSTOM_CONFIG bShowDeskCal 1" "CUSTOM_CONFIG bShowDeskClock 0" "DESKCAL Left 40" \
    "DESKCAL Top 40" "DESKCAL formPos 0" "FORM formLeft 600" "FORM formTop 300"; do
    # shellcheck disable=SC2086
    "$CLI" config set $kv >/dev/null || die "config set $kv"
done

xvfb_desktop "$WORK" || die "Xvfb did not start"

# desktop_of ID: the window's _NET_WM_DESKTOP as a number, empty when unset.
desktop_of() { xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.*= \([0-9]*\)$/\1/p'; }
# wait_desktop ID VALUE: up to 10 s for the window manager to say VALUE.
wait_desktop() {
    for _ in $(seq 100); do
        [ "$(desktop_of "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# style_item DOWNS: the calendar's menu over its month, "Style", then the
# submenu's item DOWNS below its first one ("TopMost window").
style_item() {
    xdotool mousemove --window "$cal" 60 100 click 3
    sleep 0.5
    # Over the month the menu begins: New Appointment..., New Todo-Item...,
    # New Note..., Skins, Style.
    xdotool key --delay 50 Down Down Down Down Down Right
    sleep 0.3
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
}

start_program '^Tilvaro - vera$' || die "the main window did not appear"
cal=$(wait_window '^Tilvaro Desktop Calendar$') || die "the desktop calendar did not appear"
sleep 1 # the fade-in

wait_desktop "$cal" 4294967295 || die "the pinned calendar is not on every workspace: $(desktop_of "$cal")"
xprop -id "$cal" _NET_WM_STATE | grep -q '_NET_WM_STATE_BELOW' || die "the pinned calendar is not kept below"

# The user goes to the second workspace, where the pinned calendar is too.
xdotool set_desktop 1
for _ in $(seq 50); do
    xprop -root _NET_CURRENT_DESKTOP | grep -q '= 1$' && break
    sleep 0.1
done
xprop -root _NET_CURRENT_DESKTOP | grep -q '= 1$' || die "openbox did not change to the second workspace"
style_item 1 # "Normal window"
wait_desktop "$cal" 1 ||
    die "after \"Normal window\" the calendar is on workspace $(desktop_of "$cal") instead of the current one (1)"
states=$(xprop -id "$cal" _NET_WM_STATE)
grep -q '_NET_WM_STATE_BELOW\|_NET_WM_STATE_STICKY' <<<"$states" && die "the normal calendar keeps the desktop's states: $states"

# Back on the first workspace the calendar is not shown: it stayed on the second.
xdotool set_desktop 0
for _ in $(seq 50); do
    xwininfo -id "$cal" | grep -q 'IsUnMapped' && break
    sleep 0.1
done
xwininfo -id "$cal" | grep -q 'IsUnMapped' || die "the normal calendar still shows on the first workspace"

end_program || die "exit status $END_STATUS after SIGTERM"
echo "desktop_modes.sh: ok"
