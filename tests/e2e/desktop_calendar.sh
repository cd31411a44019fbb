#!/usr/bin/env bash
# The desktop calendar in the whole program, under its own Xvfb with openbox
# and xcompmgr: after an automatic login with bShowDeskCal on, the calendar
# is mapped undecorated, without a taskbar entry, at its stored position, its
# pixels are the skin's, and with mouse-through on a click at its place
# reaches the window below it. Ending the program keeps the shown flag and
# writes the position back.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox xcompmgr xev xprop xwininfo import convert-im6.q16
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { fail "$*"; [ -f "$WORK/program.log" ] && cat "$WORK/program.log" >&2; exit 1; }

# shellcheck source=lib/account.sh
. "$TILVARO_SRC/tests/e2e/lib/account.sh"
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
account_codec_ok || die "the password digest codec is wrong"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
INI="$TILVARO_HOME/config.ini"
printf 'pw 3\n' | "$CLI" account create cleo >/dev/null || die "account create"
auto_login "$CLI" cleo 'pw 3' || die "config set"
for kv in "CUSTOM_CONFIG bShowDeskCal 1" "CUSTOM_CONFIG bShowDeskClock 0" "DESKCAL Left 420" \
    "DESKCAL Top 150" "DESKCAL formPos 2" "DESKCAL BMOUSETHROUGH 1" "FORM formLeft 840" "FORM formTop 300"; do
    # shellcheck disable=SC2086
    "$CLI" config set $kv >/dev/null || die "config set $kv"
done

xvfb_start "$WORK" || die "Xvfb did not start"
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID" "$WM_NUDGER_PID")
xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
PIDS+=($!)

# The window below: xev's own window, which reports the clicks it receives.
xev -geometry 500x500+300+100 -event button >"$WORK/xev.log" 2>&1 &
PIDS+=($!)
below=""
for _ in $(seq 300); do
    below=$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -n1 || true)
    [ -n "$below" ] && break
    sleep 0.1
done
[ -n "$below" ] || die "xev's window did not appear"

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
main=$(wait_window '^Tilvaro - cleo$') || die "the main window did not appear"
# The main window stands clear of the calendar and of xev's window.
cal=$(wait_window '^Tilvaro Desktop Calendar$') || die "the desktop calendar did not appear"
sleep 1.5 # the fade-in: 10 steps of 40 ms, and the compositor's repaint

# --- mapped where it was stored, without decorations or a taskbar entry ------
geom=$(xwininfo -id "$cal")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geom")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geom")
w=$(awk '/Width:/ {print $2}' <<<"$geom")
h=$(awk '/Height:/ {print $2}' <<<"$geom")
[ "$x" = 420 ] && [ "$y" = 150 ] || fail "the calendar stands at $x,$y instead of 420,150"
# The window manager takes the states on its own time: up to 10 s.
for _ in $(seq 100); do
    props=$(xprop -id "$cal" 2>&1)
    grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" && grep -q '_NET_WM_STATE_ABOVE' <<<"$props" && break
    sleep 0.1
done
kill -0 "$WM_PID" 2>/dev/null || fail "the window manager has ended: $(tail -n 5 "$WORK/openbox.log")"
grep -q '_NET_WM_STATE_SKIP_TASKBAR' <<<"$props" || fail "the calendar has a taskbar entry: $(grep _NET_WM_STATE <<<"$props")" \
    "(window $cal of $(xdotool search --name '^Tilvaro Desktop Calendar$' | tr '\n' ' '); $(head -c 300 <<<"$props"))"
grep -q '_NET_WM_STATE_ABOVE' <<<"$props" || fail "the topmost calendar is not kept above"
extents=$(grep '^_NET_FRAME_EXTENTS' <<<"$props" || true)
[ -z "$extents" ] || grep -q '= 0, 0, 0, 0' <<<"$extents" || fail "the calendar is decorated: $extents"

# --- its pixels are the skin's: dark glass over xev's white window ------------
import -window root "$WORK/root.png"
convert-im6.q16 "$WORK/root.png" -crop "${w}x${h}+${x}+${y}" +repage "$WORK/cal.png"
mean=$(convert-im6.q16 "$WORK/cal.png" -crop 160x60+20+100 -colorspace Gray -format '%[fx:int(100*mean)]' info:)
spread=$(convert-im6.q16 "$WORK/cal.png" -crop 160x60+20+100 -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)
[ "$mean" -lt 50 ] || fail "the month area is not the dark glass skin (mean grey $mean %)"
[ "$spread" -gt 20 ] || fail "the month area shows no day numbers (spread $spread)"

# --- mouse-through: a click on the calendar reaches xev's window --------------
cx=$((x + w / 2))
cy=$((y + 130))
xdotool mousemove --sync "$cx" "$cy" click 1
sleep 0.5
grep -q 'ButtonPress' "$WORK/xev.log" || fail "the click at the calendar did not reach the window below"

# --- ending the program keeps the flag and writes the position -----------------
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
grep -qx 'bShowDeskCal=1' "$INI" || fail "the shown flag was not kept"
grep -qx 'Left=420' "$INI" || fail "the position was not written back"

if [ "$failures" -ne 0 ]; then
    cat "$WORK/program.log" >&2
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "desktop_calendar.sh: ok"
