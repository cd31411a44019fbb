#!/usr/bin/env bash
# Screenshot of the main window with a month full of appointments in three
# calendars, under Xvfb with openbox and xcompmgr.
#   tools/seed_demo/screenshot.sh BUILD_DIR OUT.png [YEAR MONTH [COUNT]]
set -euo pipefail
BIN=$(cd "$1" && pwd)
OUT=$(realpath -m "$2")
YEAR=${3:-$(date +%Y)}
MONTH=${4:-$(date +%-m)}
COUNT=${5:-}
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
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
printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" anna "$YEAR" "$MONTH" $COUNT
auto_login "$BIN/tilvaro-cli" anna secret
for kv in "CUSTOM_CONFIG bCalItemWantTime ${WANT_TIME:-1}" \
    "FORM formLeft 40" "FORM formTop 40" "FORM formWidth ${WIDTH:-980}" "FORM formHeight ${HEIGHT:-640}"; do
    "$BIN/tilvaro-cli" config set $kv >/dev/null
done

xvfb_start "$WORK" 1060x720x24
PIDS+=("$XVFB_PID")
xvfb_start_wm "$WORK"
PIDS+=("$WM_PID")
xcompmgr >/dev/null 2>&1 & PIDS+=($!)
sleep 1
xsetroot -solid '#3a5f8f' 2>/dev/null || true
"$BIN/tilvaro" >"$WORK/program.log" 2>&1 & PIDS+=($!)
for _ in $(seq 100); do
    xdotool search --name '^Tilvaro - anna$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep "${SETTLE:-2}"
if [ -n "${KEYS:-}" ]; then
    for k in $KEYS; do xdotool key "$k"; sleep 0.5; done
    sleep 1
fi
import -window root "$OUT"
cat "$WORK/program.log" >&2 || true
echo "$OUT"
