#!/usr/bin/env bash
# Screenshot of the main window with a month full of appointments in three
# calendars, under Xvfb with openbox and xcompmgr.
#   tools/seed_demo/screenshot.sh BUILD_DIR OUT.png [YEAR MONTH [COUNT]]
set -euo pipefail
LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$LIB/demo.sh"
OUT=$(realpath -m "$2")
YEAR=${3:-$(date +%Y)}
MONTH=${4:-$(date +%-m)}
COUNT=${5:-}
demo_begin "$1"
demo_account "$YEAR" "$MONTH" $COUNT
demo_config "CUSTOM_CONFIG bCalItemWantTime ${WANT_TIME:-1}" \
    "FORM formLeft 40" "FORM formTop 40" "FORM formWidth ${WIDTH:-980}" "FORM formHeight ${HEIGHT:-640}"
demo_desktop 1060x720x24
"$BIN/tilvaro" >"$WORK/program.log" 2>&1 &
APP=$!
visible_window '^Tilvaro - anna$' 100 >/dev/null || true
sleep "${SETTLE:-2}"
if [ -n "${KEYS:-}" ]; then
    for k in $KEYS; do xdotool key "$k"; sleep 0.5; done
    sleep 1
fi
import -window root "$OUT"
cat "$WORK/program.log" >&2 || true
echo "$OUT"
