# Sourced first by every whole-process test: the programs under test, the
# tools the test needs, a work folder, and the clean-up of whatever the test
# started (the program in APP_PID, helpers in PIDS) when the script ends.
# Loads account.sh, xvfb.sh and items.sh as well.

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=account.sh
. "$E2E_LIB/account.sh"
# shellcheck source=xvfb.sh
. "$E2E_LIB/xvfb.sh"
# shellcheck source=items.sh
. "$E2E_LIB/items.sh"

# The main window wears the skin's frames as margins of its own (Longhorn's:
# 10 pixels at the left, 36 above, as wide as left_middle.png and as high as
# right_top.png). in_main X Y prints the window position of the point X,Y
# of its content, counted from the content's top-left corner.
MAIN_FRAME_LEFT=10
MAIN_FRAME_TOP=36
in_main() { echo "$(($1 + MAIN_FRAME_LEFT)) $(($2 + MAIN_FRAME_TOP))"; }

# die MESSAGE: the test fails at once, with what the program wrote, the
# windows on the screen and, when the program still runs, where its threads
# stand (a failure on a loaded CI machine must say whether it hung).
die() {
    echo "FAIL: $*" >&2
    [ -n "${WORK:-}" ] && [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2
    e2e_explain >&2
    exit 1
}

e2e_explain() {
    local w
    if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
        echo "windows shown:"
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "  $w: $(xdotool getwindowname "$w" 2>/dev/null)"
        done
    fi
    if [ -n "${DISPLAY:-}" ] && command -v xwininfo >/dev/null; then
        echo "top-level windows:"
        xwininfo -root -children 2>&1 | sed -n '/children:/,$p' | head -n 30
    fi
    if [ -n "${WM_PID:-}" ]; then
        if kill -0 "$WM_PID" 2>/dev/null; then
            echo "the window manager (pid $WM_PID) runs: $(tr '\0' ' ' </proc/"$WM_PID"/cmdline)" \
                "$(awk '/^State/ {print $2, $3}' /proc/"$WM_PID"/status)"
            command -v gdb >/dev/null && timeout 60 gdb -p "$WM_PID" -batch -nx -ex "bt 15" 2>/dev/null | grep '^#'
        else
            echo "the window manager (pid $WM_PID) has ended"
        fi
        [ -n "${WORK:-}" ] && [ -s "$WORK/openbox.log" ] && head -n 20 "$WORK/openbox.log"
    fi
    if [ -n "${APP_PID:-}" ] && kill -0 "$APP_PID" 2>/dev/null && command -v gdb >/dev/null; then
        echo "the program (pid $APP_PID) still runs; its threads:"
        timeout 60 gdb -p "$APP_PID" -batch -nx -ex "thread apply all bt 25" 2>/dev/null |
            grep -E '^(Thread|#)' | head -n 150
    fi
    return 0
}

# e2e_begin TOOL...: sets BIN, PROGRAM, CLI, WORK, PIDS and APP_PID; ends the
# script with a failure when a program or tool is missing, or when the
# password digest codec (account.sh) is wrong.
e2e_begin() {
    BIN="${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro and tilvaro-cli}"
    PROGRAM="$BIN/tilvaro"
    CLI="$BIN/tilvaro-cli"
    local exe tool
    for exe in "$PROGRAM" "$CLI"; do
        [ -x "$exe" ] || { echo "FAIL: no executable $exe" >&2; exit 1; }
    done
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
    done
    account_codec_ok || { echo "FAIL: the password digest codec is wrong" >&2; exit 1; }
    WORK=$(mktemp -d)
    PIDS=()
    APP_PID=""
    trap e2e_cleanup EXIT
}

e2e_cleanup() {
    local p
    [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null || true
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}

# wait_window NAME-PATTERN: prints the first visible window whose name matches,
# waiting up to 30 s; fails at once when the program in APP_PID has ended.
wait_window() {
    local name=$1 w=""
    for _ in $(seq 300); do
        w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# start_program NAME-PATTERN [append]: starts the program (its output in
# WORK/program.log, added to it with "append"), sets APP_PID, and waits for
# its window whose name matches, which it activates and sets as MAIN_WINDOW.
# Returns 1 when the window did not appear.
start_program() {
    if [ "${2:-}" = append ]; then
        "$PROGRAM" >>"$WORK/program.log" 2>&1 &
    else
        "$PROGRAM" >"$WORK/program.log" 2>&1 &
    fi
    APP_PID=$!
    MAIN_WINDOW=$(wait_window "$1") || return 1
    xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
}

# end_program: SIGTERM to the program in APP_PID, as the session ends it.
# Returns 1 unless it ends with status 0; the status is in END_STATUS.
end_program() {
    kill -TERM "$APP_PID"
    END_STATUS=0
    wait "$APP_PID" || END_STATUS=$?
    APP_PID=""
    [ "$END_STATUS" -eq 0 ]
}

# wait_exit [TENTHS]: waits up to TENTHS tenths of a second (100: 10 s) for
# the program in APP_PID to end and reaps it; END_STATUS is its status. 1
# when it still runs.
wait_exit() {
    for _ in $(seq "${1:-100}"); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && return 1
    END_STATUS=0
    wait "$APP_PID" || END_STATUS=$?
    APP_PID=""
}
