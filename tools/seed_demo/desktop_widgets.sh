#!/usr/bin/env bash
# Screenshots of the desktop calendar and clock in each shipped skin pair on a
# dark and on a light wallpaper, under Xvfb with openbox and xcompmgr, with
# the demo account's items of the current month.
#   tools/seed_demo/desktop_widgets.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/desktop-<calendar skin>-<dark|light>.png. With CLOCK_PERCENT
# set (one or more sizes, for example "25 400") only the clock shows, at each
# size in turn: OUT_DIR/clock<percent>-<clock skin>-<dark|light>.png.
set -euo pipefail
if [ "$(wc -w <<<"${CLOCK_PERCENT:-}")" -gt 1 ]; then
    for percent in $CLOCK_PERCENT; do
        CLOCK_PERCENT=$percent "$0" "$@"
    done
    exit 0
fi
LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$LIB/demo.sh"
OUT=$(realpath -m "$2")
mkdir -p "$OUT"
demo_begin "$1"
demo_account "$(date +%Y)" "$(date +%-m)"
demo_config "CUSTOM_CONFIG bShowMainformOfterStart 0" "CUSTOM_CONFIG bShowDeskCal 1" \
    "CUSTOM_CONFIG bShowDeskClock 1" "CUSTOM_CONFIG bOnlycurrentdateTodo 1" \
    "DESKCAL Left 40" "DESKCAL Top 30" "DESKCLOCK Left 270" "DESKCLOCK Top 30"

SCREEN_W=520 SCREEN_H=600
if [ -n "${CLOCK_PERCENT:-}" ]; then
    SCREEN_W=$((200 * CLOCK_PERCENT / 100 + 80)) SCREEN_H=$((78 * CLOCK_PERCENT / 100 + 80))
    demo_config "CUSTOM_CONFIG bShowDeskCal 0" "DESKCLOCK ClockSizePercent $CLOCK_PERCENT" \
        "DESKCLOCK Left 40" "DESKCLOCK Top 40"
fi
xvfb_start "$WORK" "${SCREEN_W}x${SCREEN_H}x24"
PIDS+=("$XVFB_PID")
# openbox keeps the wallpaper (ImageMagick's display) undecorated at the
# bottom, as a desktop's own wallpaper.
cat >"$WORK/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application title="wallpaper">
      <decor>no</decor>
      <position force="yes"><x>0</x><y>0</y></position>
      <layer>below</layer>
      <focus>no</focus>
    </application>
  </applications>
</openbox_config>
XML
openbox --config-file "$WORK/rc.xml" >/dev/null 2>&1 &
PIDS+=($!)
sleep 0.5
xcompmgr >/dev/null 2>&1 & PIDS+=($!)
sleep 1

# A wallpaper: a soft diagonal gradient with a few shapes, so translucency shows.
wallpaper() {
    [ -n "${WALL:-}" ] && kill "$WALL" 2>/dev/null
    convert-im6.q16 -size "${SCREEN_W}x${SCREEN_H}" "gradient:$1-$2" \
        -fill "$3" -draw "circle $((SCREEN_W * 3 / 4)),$((SCREEN_H / 2)) $((SCREEN_W * 3 / 4)),$((SCREEN_H / 2 + 100))" \
        -draw "rectangle 0,$((SCREEN_H * 4 / 5)) $SCREEN_W,$((SCREEN_H * 4 / 5 + 20))" "$WORK/wall.png"
    display -title wallpaper -borderwidth 0 -geometry +0+0 "$WORK/wall.png" &
    WALL=$!
    PIDS+=("$WALL")
    sleep 1
}

for look in "dark #1c2a3c #3b5778 #5a7fa8" "light #e9edf2 #c9d3de #ffffff"; do
    read -r name from to shape <<<"$look"
    wallpaper "$from" "$to" "$shape"
    for pair in "AeroGlass myGlass" "Paper Paper"; do
        read -r cal clock <<<"$pair"
        "$BIN/tilvaro-cli" config set DESKCAL CalSkinName "$cal" >/dev/null
        "$BIN/tilvaro-cli" config set DESKCLOCK ClockSkinName "$clock" >/dev/null
        "$BIN/tilvaro" >"$WORK/program.log" 2>&1 &
        APP=$!
        for _ in $(seq 150); do
            xdotool search --onlyvisible --name '^Tilvaro Desktop Clock$' >/dev/null 2>&1 && break
            sleep 0.1
        done
        # The main window stays out of the picture.
        main=$(xdotool search --onlyvisible --name '^Tilvaro - anna$' 2>/dev/null | head -n1 || true)
        [ -n "$main" ] && xdotool windowunmap "$main"
        sleep 1
        sleep "${SETTLE:-2}"
        shot="$OUT/desktop-$cal-$name.png"
        [ -n "${CLOCK_PERCENT:-}" ] && shot="$OUT/clock$CLOCK_PERCENT-$clock-$name.png"
        import -window root "$shot"
        kill -TERM "$APP"; wait "$APP" || true; APP=""
        echo "$shot"
    done
done
