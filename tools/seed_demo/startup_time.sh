#!/usr/bin/env bash
# Time from starting the program (automatic login, no splash) to its main
# window being mapped, with an account holding COUNT appointments in the
# current month. Prints one time in milliseconds per run.
#   tools/seed_demo/startup_time.sh BUILD_DIR [COUNT [RUNS]]
set -euo pipefail
BIN=$(cd "$1" && pwd)
COUNT=${2:-10000}
RUNS=${3:-5}
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
HERE=$(dirname "$0")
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
printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" anna "$(date +%Y)" "$(date +%-m)" "$COUNT"
for kv in "CUSTOM_CONFIG bAutoLogin 1" "CUSTOM_CONFIG LoginName anna" "CUSTOM_CONFIG bShowSplash 0" \
    "CUSTOM_CONFIG bShowMainformOfterStart 1"; do
    "$BIN/tilvaro-cli" config set $kv >/dev/null
done
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG LoginPassWd "$(digest secret)" >/dev/null
exec 3>"$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$WORK/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/displayfd")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
ls -l "$TILVARO_HOME/Data" >&2
for _ in $(seq "$RUNS"); do
    start=$(date +%s%N)
    "$BIN/tilvaro" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name '^Tilvaro - anna$' >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
    kill -TERM "$pid"; wait "$pid" || true
done
