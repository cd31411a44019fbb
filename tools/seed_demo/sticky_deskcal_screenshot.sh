#!/usr/bin/env bash
# Screenshot of two sticky notes in different colours beside the desktop
# calendar with its popup menu open, under Xvfb with openbox and xcompmgr.
# The demo account's items fill the calendar's lists; the notes open from the
# list of notes open at the last end, the second recoloured through its own
# menu; the calendar's menu is opened by a right click in its note list.
#   tools/seed_demo/sticky_deskcal_screenshot.sh BUILD_DIR OUT.png
set -euo pipefail
BIN=$(cd "$1" && pwd)
OUT=$(realpath -m "$2")
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/account.sh
. "$LIB/account.sh"
# shellcheck source=../../tests/e2e/lib/xvfb.sh
. "$LIB/xvfb.sh"

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
printf 'secret\n' | "$BIN/tilvaro-cli" account create anna >/dev/null
printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" anna "$(date +%Y)" "$(date +%-m)"
auto_login "$BIN/tilvaro-cli" anna secret
for kv in "CUSTOM_CONFIG bShowMainformOfterStart 0" "CUSTOM_CONFIG bShowDeskCal 1" \
    "CUSTOM_CONFIG bShowDeskClock 0" "DESKCAL Left 30" "DESKCAL Top 20" "DESKCAL formPos 1" \
    "DESKCAL ShowPlanDaysNum 4"; do
    # shellcheck disable=SC2086
    "$BIN/tilvaro-cli" config set $kv >/dev/null
done

K1='{5717C0DE-0000-4000-8000-000000000001}'
K2='{5717C0DE-0000-4000-8000-000000000002}'
# The stored form of a text: its length (32-bit little-endian), then a zlib
# stream of its lines, each ending in CR LF; as an SQL blob literal.
blob() {
    python3 -c 'import struct, sys, zlib
t = sys.argv[1].replace("|", "\r\n").encode()
print("X\x27" + (struct.pack("<i", len(t)) + zlib.compress(t)).hex() + "\x27")' "$1"
}
# Dated today, so they are in the calendar's note list as well.
today=$(python3 -c 'import datetime; print((datetime.date.today() - datetime.date(1899, 12, 30)).days)')
{
    echo secret
    echo "insert into notes (\"key\", CalKey, sub, \"date\", note, delflag) select '$K1', CalKey, 'Shopping', $today.40, $(blob 'Shopping|milk, eggs, flour|lemons for the cake|'), 0 from Cals limit 1;"
    echo "insert into notes (\"key\", CalKey, sub, \"date\", note, delflag) select '$K2', CalKey, 'Call Anna back', $today.45, $(blob 'Call Anna back|about the trip in May|her number: 555 0142|'), 0 from Cals limit 1;"
} | "$BIN/tools/tilvaro_account_sql" anna
printf '[OpenNotes]\nCount=2\nNote1=%s,500,40,240,170\nNote2=%s,540,280,260,190\n' "$K1" "$K2" \
    >"$TILVARO_HOME/Data/anna.notes.ini"

xvfb_start "$WORK" 820x620x24
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")
xcompmgr >/dev/null 2>&1 & PIDS+=($!)
xsetroot -solid '#3a5f8f' 2>/dev/null || true
"$BIN/tilvaro" >"$WORK/program.log" 2>&1 & PIDS+=($!)
for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --name '^Tilvaro - anna$' 2>/dev/null | head -n1 || true)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] && xdotool windowminimize --sync "$main"
second="" cal=""
for _ in $(seq 100); do
    second=$(xdotool search --onlyvisible --name '^Call Anna back - Note$' 2>/dev/null | head -n1 || true)
    cal=$(xdotool search --onlyvisible --name '^Tilvaro Desktop Calendar$' 2>/dev/null | head -n1 || true)
    [ -n "$second" ] && [ -n "$cal" ] && break
    sleep 0.1
done
if [ -z "$second" ] || [ -z "$cal" ]; then
    echo "the notes or the calendar did not open" >&2
    cat "$WORK/program.log" >&2
    exit 1
fi
sleep 1
# The second note's menu (a right click on its bottom strip), "Color", a pink
# typed into the dialog's HTML box.
xdotool windowactivate --sync "$second"
sleep 0.3
xdotool mousemove --window "$second" 250 182 click 3
sleep 0.5
xdotool key Down Down Down Down Down Return
sleep 1
xdotool key alt+h
xdotool key ctrl+a
xdotool type '#f9c6d8'
xdotool key Return
sleep 1
# The calendar's menu, opened by a right click on its last list's rows.
eval "$(xdotool getwindowgeometry --shell "$cal")"
xdotool mousemove --window "$cal" $((WIDTH - 14)) $((HEIGHT - 40)) click 1
sleep 0.3
xdotool mousemove --window "$cal" $((WIDTH - 14)) $((HEIGHT - 40)) click 3
sleep 1
import -window root "$OUT"
cat "$WORK/program.log" >&2 || true
echo "$OUT"
