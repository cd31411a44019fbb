#!/usr/bin/env bash
# Hostile skins and settings in the whole program, traced with strace: a named
# pipe among the clock's large drawings at 150 %, a desktop calendar asked to
# list 2147483647 days at alpha -100, and a main skin name that climbs out of
# mainskins/. The program starts, its widgets appear within the screen, it
# opens nothing outside the program folder's skins, and SIGTERM ends it.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox xwininfo strace
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { fail "$*"; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# shellcheck source=lib/account.sh
. "$TILVARO_SRC/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
# shellcheck source=lib/desktop.sh
. "$TILVARO_SRC/tests/e2e/lib/desktop.sh"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME/PluginSkins/MiniClock" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pw 4\n' | "$CLI" account create dora >/dev/null || die "account create"
auto_login "$CLI" dora 'pw 4' || die "config set"

# The clock skin: myGlass with a named pipe where its 2x background would be.
cp -r "$BIN/PluginSkins/MiniClock/myGlass" "$TILVARO_HOME/PluginSkins/MiniClock/Piped"
rm -f "$TILVARO_HOME/PluginSkins/MiniClock/Piped/Background@2x.png"
mkfifo "$TILVARO_HOME/PluginSkins/MiniClock/Piped/Background@2x.png"
# A main skin beside the program folder, which its name reaches only by "..".
cp -r "$BIN/mainskins/Longhorn" "$WORK/evilskin"

for kv in "CUSTOM_CONFIG bShowDeskCal 1" "CUSTOM_CONFIG bShowDeskClock 1" \
    "DESKCLOCK ClockSkinName Piped" "DESKCLOCK ClockSizePercent 150" "DESKCLOCK Top 40" \
    "DESKCAL ShowPlanDaysNum 2147483647" "DESKCAL CalAlphaValue -100" "DESKCAL Top 120" \
    "CUSTOM_CONFIG current_mainskin_Name ../../evilskin"; do
    # shellcheck disable=SC2086
    "$CLI" config set $kv >/dev/null || die "config set $kv"
done

xvfb_start "$WORK" 1280x1024x24 || die "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")

strace -f -qq -e trace=open,openat -o "$WORK/open.log" "$PROGRAM" >"$WORK/program.log" 2>&1 &
TRACER_PID=$!
PIDS+=("$TRACER_PID")
for _ in $(seq 50); do
    APP_PID=$(pgrep -P "$TRACER_PID" | head -n1 || true)
    [ -n "$APP_PID" ] && break
    sleep 0.1
done
[ -n "$APP_PID" ] || die "the program did not start under strace"

# The one box for the main skin's name is answered; the widgets then appear.
clock="" cal=""
for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --name '^Tilvaro$' 2>/dev/null | head -n1 || true)
    if [ -n "$box" ]; then
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        xdotool key --clearmodifiers Return
    fi
    clock=$(xdotool search --onlyvisible --name '^Tilvaro Desktop Clock$' 2>/dev/null | head -n1 || true)
    cal=$(xdotool search --onlyvisible --name '^Tilvaro Desktop Calendar$' 2>/dev/null | head -n1 || true)
    [ -n "$clock" ] && [ -n "$cal" ] && break
    kill -0 "$APP_PID" 2>/dev/null || die "the program ended"
    sleep 0.1
done
[ -n "$clock" ] || die "the desktop clock did not appear (blocked on the pipe?)"
[ -n "$cal" ] || die "the desktop calendar did not appear"
sleep 1

read -r x y w h < <(window_geometry "$clock")
[ "$w" = 300 ] && [ "$h" = 117 ] || fail "the clock at 150 % is ${w}x$h instead of 300x117"
read -r x y w h < <(window_geometry "$cal")
[ "$y" -ge 0 ] && [ $((y + h)) -le 1024 ] || fail "the desktop calendar spans y $y to $((y + h)) on a 1024-pixel screen"

if grep -E 'evilskin' "$WORK/open.log" >&2; then
    fail "the program opened files through the main skin's name"
fi
# The pipe is opened only without blocking, and never read from.
if grep -F 'Background@2x.png' "$WORK/open.log" | grep -v O_NONBLOCK >&2; then
    fail "the named pipe was opened in a way that can block"
fi

kill -TERM "$APP_PID"
status=0
for _ in $(seq 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end on SIGTERM"
wait "$TRACER_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

if [ "$failures" -ne 0 ]; then
    cat "$WORK/program.log" >&2
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "hostile_skins.sh: ok"
