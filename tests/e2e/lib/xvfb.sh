# Sourced by the whole-process tests and the demo tools: an X server of the
# script's own, so that nothing depends on (or disturbs) the desktop it runs
# from. Not a test itself: ctest only runs the scripts directly in tests/e2e.

# xvfb_start WORK [SCREEN]
# Starts Xvfb on a display number it picks itself (-displayfd: no guessing at
# free numbers, no race with other servers started at the same moment), waits
# until it reports the number, and exports DISPLAY and the Qt platform for it.
# Sets XVFB_PID. Returns 1 when the server did not come up; its output is in
# WORK/xvfb.log.
xvfb_start() {
    local work=$1 screen=${2:-1280x800x24} fd
    rm -f "$work/displayfd"
    exec {fd}>"$work/displayfd"
    Xvfb -displayfd "$fd" -screen 0 "$screen" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec {fd}>&-
    for _ in $(seq 100); do
        [ -s "$work/displayfd" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$work/displayfd" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$work/displayfd")"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# xvfb_start_wm WORK
# openbox as the window manager of the display (focus, activation, Alt+F4).
# Sets WM_PID and WM_NUDGER_PID; returns once the manager has taken the
# screen (it names its check window on the root window), after 10 s at most.
xvfb_start_wm() {
    local work=$1 try
    for try in 1 2 3; do
        openbox >>"$work/openbox.log" 2>&1 &
        WM_PID=$!
        for _ in $(seq 100); do
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; then
                xvfb_nudge_wm
                return 0
            fi
            kill -0 "$WM_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Without a manager the windows map unframed and the test would
        # fail on something else entirely: say so, and start it again.
        echo "note: openbox did not take the screen (try $try): $(tail -n 3 "$work/openbox.log")" >&2
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
    done
    xvfb_nudge_wm
}

# xvfb_nudge_wm: on a loaded machine openbox was seen asleep with a client's
# map request or activation unanswered (its windows stayed unmapped for
# 30 s), until any further event reached it. A real desktop never stays that
# still; a root property that changes twice a second keeps this one moving.
# Ends with the X server. Sets WM_NUDGER_PID.
xvfb_nudge_wm() {
    (
        i=0
        while xprop -root -f _TEST_WM_NUDGE 32c -set _TEST_WM_NUDGE "$i" 2>/dev/null; do
            i=$(((i + 1) % 1000))
            sleep 0.5
        done
    ) &
    WM_NUDGER_PID=$!
}

# xvfb_desktop WORK [SCREEN]: xvfb_start and xvfb_start_wm, both added to the
# caller's PIDS for its clean-up. Returns 1 when the server did not come up.
xvfb_desktop() {
    xvfb_start "$@" || return 1
    PIDS+=("$XVFB_PID")
    xvfb_start_wm "$1"
    PIDS+=("$WM_PID" "$WM_NUDGER_PID")
}

# xvfb_compositor [COLOUR]: xcompmgr, so that translucent windows look as on a
# desktop, and a plain wallpaper; added to PIDS.
xvfb_compositor() {
    xcompmgr >/dev/null 2>&1 &
    PIDS+=("$!")
    xsetroot -solid "${1:-#3a5f8f}" 2>/dev/null || true
}

# visible_window NAME-PATTERN [TENTHS]: prints the first visible window whose
# name matches, whichever process shows it, waiting up to TENTHS tenths of a
# second (300: 30 s). Returns 1 when none shows.
visible_window() {
    local w=""
    for _ in $(seq "${2:-300}"); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

# window_gone NAME-PATTERN [TENTHS]: waits until no visible window's name
# matches, up to TENTHS tenths of a second (50: 5 s). Returns 1 when one still
# shows.
window_gone() {
    for _ in $(seq "${2:-50}"); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
