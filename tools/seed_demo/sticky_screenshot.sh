#!/usr/bin/env bash
# Screenshot of two sticky notes in different colours over the desktop, under
# Xvfb with openbox and xcompmgr. The notes are put into the data file with
# tilvaro_account_sql and opened from the list of notes open at the last end;
# the second one gets its colour through its own menu and the colour dialog.
#   tools/seed_demo/sticky_screenshot.sh BUILD_DIR OUT.png
set -euo pipefail
LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$LIB/demo.sh"
OUT=$(realpath -m "$2")
demo_begin "$1"
demo_account
demo_config "CUSTOM_CONFIG bShowMainformOfterStart 0"

K1='{5717C0DE-0000-4000-8000-000000000001}'
K2='{5717C0DE-0000-4000-8000-000000000002}'
# The stored form of a text: its length (32-bit little-endian), then a zlib
# stream of its lines, each ending in CR LF; as an SQL blob literal.
blob() {
    python3 -c 'import struct, sys, zlib
t = sys.argv[1].replace("|", "\r\n").encode()
print("X\x27" + (struct.pack("<i", len(t)) + zlib.compress(t)).hex() + "\x27")' "$1"
}
{
    echo secret
    echo "insert into notes (\"key\", CalKey, sub, \"date\", note, delflag) select '$K1', CalKey, 'Shopping', 46004.75, $(blob 'Shopping|milk, eggs, flour|lemons for the cake|'), 0 from Cals limit 1;"
    echo "insert into notes (\"key\", CalKey, sub, \"date\", note, delflag) select '$K2', CalKey, 'Call Anna back', 46005.0, $(blob 'Call Anna back|about the trip in May|her number: 555 0142|'), 0 from Cals limit 1;"
} | "$BIN/tools/tilvaro_account_sql" anna
printf '[OpenNotes]\nCount=2\nNote1=%s,90,80,240,170\nNote2=%s,370,140,260,190\n' "$K1" "$K2" \
    >"$TILVARO_HOME/Data/anna.notes.ini"

demo_desktop 720x400x24
"$BIN/tilvaro" >"$WORK/program.log" 2>&1 &
APP=$!
# Without a tray the main window shows at start: it goes out of the picture.
main=$(visible_window '^Tilvaro - anna$' 100 || true)
[ -n "$main" ] && xdotool windowminimize --sync "$main"
second=$(visible_window '^Call Anna back - Note$' 100 || true)
[ -n "$second" ] || { echo "the sticky notes did not open" >&2; cat "$WORK/program.log" >&2; exit 1; }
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
# The recoloured note keeps the activation: its close button shows.
sleep 1
import -window root "$OUT"
cat "$WORK/program.log" >&2 || true
echo "$OUT"
