#!/usr/bin/env bash
# The desktop clock in the whole program, under its own Xvfb with openbox and
# xcompmgr: after an automatic login with bShowDeskClock on, the clock is
# mapped undecorated at its stored position, and its picture changes when the
# minute turns. The program runs on a clock started a few seconds before
# midnight (faketime), so the turn comes soon and the weekday turns with it.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox xcompmgr xprop xwininfo import identify convert-im6.q16
# libfaketime (Debian's faketime package), preloaded into the program itself
# so that the signals below reach it rather than a wrapper.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1 || true)
[ -n "$faketime_lib" ] || { echo "FAIL: libfaketime is not installed" >&2; exit 1; }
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
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
INI="$TILVARO_HOME/config.ini"
printf 'pw 4\n' | "$CLI" account create dora >/dev/null || die "account create"
auto_login "$CLI" dora 'pw 4' || die "config set"
for kv in "CUSTOM_CONFIG bShowDeskCal 0" "CUSTOM_CONFIG bShowDeskClock 1" "DESKCLOCK Left 333" \
    "DESKCLOCK Top 222" "DESKCLOCK formPos 1" "DESKCLOCK ClockSizePercent 100" \
    "FORM formLeft 700" "FORM formTop 300"; do
    # shellcheck disable=SC2086
    "$CLI" config set $kv >/dev/null || die "config set $kv"
done
# Where the skin puts the weekday picture.
skin="$BIN/PluginSkins/MiniClock/myGlass/skin.ini"
weekLeft=$(sed -n 's/^weekLeft=//p' "$skin" | tr -d '\r')
weekTop=$(sed -n 's/^weekTop=//p' "$skin" | tr -d '\r')

xvfb_start "$WORK" || die "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")
xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
PIDS+=($!)

# The program's wall clock starts at 23:59:45 on a Tuesday and runs on from
# there; its timers keep the real monotonic clock.
lead=15
started=$(date +%s)
LD_PRELOAD="$faketime_lib" FAKETIME="@2024-03-05 23:59:$((60 - lead))" DONT_FAKE_MONOTONIC=1 \
    "$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
clock=$(wait_window '^Tilvaro Desktop Clock$') || die "the desktop clock did not appear"

# --- mapped where it was stored, without decorations --------------------------
read -r x y w h < <(window_geometry "$clock")
[ "$x" = 333 ] && [ "$y" = 222 ] || fail "the clock stands at $x,$y instead of 333,222"
[ "$w" = 200 ] && [ "$h" = 78 ] || fail "the clock is ${w}x$h instead of the skin's 200x78"
window_undecorated "$clock" || fail "the clock is decorated: $(xprop -id "$clock" _NET_FRAME_EXTENTS)"

# --- the picture before the turn: once the fade-in has settled ------------------
before=""
for _ in $(seq 40); do
    shot=$(window_shot "$clock" "$WORK/before.png") || die "no picture of the clock"
    [ "$shot" = "$before" ] && break
    before=$shot
    sleep 0.2
done
settled=$(($(date +%s) - started))
echo "the clock settled ${settled} s after start"
[ "$settled" -lt $((lead - 1)) ] ||
    die "the program took too long to start for the test's timing (the minute may have turned)"
week_before=$(window_shot "$clock" "$WORK/week-before.png" "120x16+$weekLeft+$weekTop")

# --- the minute turns: the picture changes, the weekday with it -----------------
after=$before
for _ in $(seq $((lead * 5 + 25))); do
    sleep 0.2
    after=$(window_shot "$clock" "$WORK/after.png") || die "no picture of the clock"
    [ "$after" != "$before" ] && break
done
if [ "$after" = "$before" ]; then
    fail "the clock's picture did not change at the turn of the minute"
else
    turned=$(($(date +%s) - started))
    echo "the picture changed ${turned} s after start"
    [ "$turned" -ge $((lead - 2)) ] || fail "the picture changed ${turned} s after start, before the minute turned"
    sleep 0.3 # the compositor's repaint
    week_after=$(window_shot "$clock" "$WORK/week-after.png" "120x16+$weekLeft+$weekTop")
    [ "$week_after" != "$week_before" ] || fail "the weekday picture did not turn at midnight"
fi

# --- ending the program keeps the flag and the position -------------------------
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
grep -qx 'bShowDeskClock=1' "$INI" || fail "the shown flag was not kept"
sed -n '/^\[DESKCLOCK\]/,/^\[/p' "$INI" | grep -x 'Left=333' >/dev/null || fail "the position was not written back"

# --- resized through its settings: the next start shows it at 150 % ------------
"$CLI" config set DESKCLOCK ClockSizePercent 150 >/dev/null || die "config set ClockSizePercent"
"$PROGRAM" >>"$WORK/program.log" 2>&1 &
APP_PID=$!
clock=$(wait_window '^Tilvaro Desktop Clock$') || die "the desktop clock did not appear at 150 %"
sleep 0.5
read -r x y w h < <(window_geometry "$clock")
# 200 x 78 at 150 %: 300 x 117.
[ "$w" = 300 ] && [ "$h" = 117 ] || fail "the clock at 150 % is ${w}x$h instead of 300x117"
[ "$x" = 333 ] && [ "$y" = 222 ] || fail "the clock at 150 % stands at $x,$y instead of 333,222"
kill -TERM "$APP_PID"
wait "$APP_PID" || fail "exit status $? after SIGTERM at 150 %"
APP_PID=""

if [ "$failures" -ne 0 ]; then
    cat "$WORK/program.log" >&2
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "desk_clock.sh: ok"
