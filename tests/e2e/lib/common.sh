# Sourced first by every whole-process test: the programs under test, the
# tools the test needs, a work folder, and the clean-up of whatever the test
# started (the program in APP_PID, helpers in PIDS) when the script ends.

# e2e_begin TOOL...: sets BIN, PROGRAM, CLI, WORK, PIDS and APP_PID; ends the
# script with a failure when a program or tool is missing.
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
