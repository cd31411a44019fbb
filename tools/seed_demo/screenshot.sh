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

UU='`!"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
XX='+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
encode_line() {
    local table=$1 text=$2 out bytes n i a b c
    mapfile -t bytes < <(printf '%s' "$text" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
    n=${#bytes[@]}
    out=${table:n:1}
    for ((i = 0; i < n; i += 3)); do
        a=${bytes[i]}; b=${bytes[i + 1]:-0}; c=${bytes[i + 2]:-0}
        out+=${table:a >> 2:1}${table:((a & 3) << 4) | (b >> 4):1}
        out+=${table:((b & 15) << 2) | (c >> 6):1}${table:c & 63:1}
    done
    printf '%s' "$out"
}
digest() { printf '%s' "$(encode_line "$UU" "$(encode_line "$XX" "$1")")" | md5sum | cut -c1-32 | tr a-f A-F; }

export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
printf 'secret\n' | "$BIN/tilvaro-cli" account create anna >/dev/null
printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" anna "$YEAR" "$MONTH" $COUNT
for kv in "CUSTOM_CONFIG bAutoLogin 1" "CUSTOM_CONFIG LoginName anna" "CUSTOM_CONFIG bShowSplash 0" \
    "CUSTOM_CONFIG bShowMainformOfterStart 1" "CUSTOM_CONFIG bCalItemWantTime ${WANT_TIME:-1}" \
    "FORM formLeft 40" "FORM formTop 40" "FORM formWidth ${WIDTH:-980}" "FORM formHeight ${HEIGHT:-640}"; do
    "$BIN/tilvaro-cli" config set $kv >/dev/null
done
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG LoginPassWd "$(digest secret)" >/dev/null

exec 3>"$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1060x720x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$WORK/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/displayfd")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 & PIDS+=($!)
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
