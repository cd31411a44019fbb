#!/usr/bin/env bash
# The whole program under its own Xvfb: a fresh program folder with one account
# and automatic login set; the program starts, its main window appears, it is
# sent SIGTERM, ends with status 0 and has saved its settings.
set -euo pipefail

BIN="${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro and tilvaro-cli}"
PROGRAM="$BIN/tilvaro"
CLI="$BIN/tilvaro-cli"
for exe in "$PROGRAM" "$CLI"; do
    [ -x "$exe" ] || { echo "FAIL: no executable $exe" >&2; exit 1; }
done
for tool in Xvfb xdotool md5sum; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- the account check values, computed here independently -------------------
UU_TABLE='`!"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
XX_TABLE='+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'
# encode_line TABLE TEXT: the single-line codec (count character, then four
# characters per three bytes, the last group padded with zero bytes).
encode_line() {
    local table=$1 text=$2 out bytes n i a b c
    mapfile -t bytes < <(printf '%s' "$text" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
    n=${#bytes[@]}
    out=${table:n:1}
    for ((i = 0; i < n; i += 3)); do
        a=${bytes[i]}
        b=${bytes[i + 1]:-0}
        c=${bytes[i + 2]:-0}
        out+=${table:a >> 2:1}${table:((a & 3) << 4) | (b >> 4):1}
        out+=${table:((b & 15) << 2) | (c >> 6):1}${table:c & 63:1}
    done
    printf '%s' "$out"
}
md5_upper() { printf '%s' "$1" | md5sum | cut -c1-32 | tr 'a-f' 'A-F'; }
password_digest() { md5_upper "$(encode_line "$UU_TABLE" "$(encode_line "$XX_TABLE" "$1")")"; }
# The codec is checked against known values before it is trusted.
[ "$(encode_line "$UU_TABLE" abc)" = '#86)C' ] || { echo "FAIL: uuencode line of abc" >&2; exit 1; }
[ "$(encode_line "$XX_TABLE" abc)" = '1MK7X' ] || { echo "FAIL: xxencode line of abc" >&2; exit 1; }
[ "$(md5_upper "$(encode_line "$XX_TABLE" ABC)")" = 1BC39DCCAECF95757AC1029C44A37FBF ] ||
    { echo "FAIL: name check value of abc" >&2; exit 1; }

# --- a fresh program folder with one account and automatic login ---------------
export TILVARO_HOME="$WORK/home"
export XDG_CONFIG_HOME="$WORK/xdg"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
INI="$TILVARO_HOME/config.ini"

printf 'pw 1\n' | "$CLI" account create alice >/dev/null || { echo "FAIL: account create" >&2; exit 1; }
printf 'pw 1\n' | "$CLI" account check alice || { echo "FAIL: account check" >&2; exit 1; }
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginName alice >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginPassWd "$(password_digest 'pw 1')" >/dev/null
"$CLI" config set CUSTOM_CONFIG bShowSplash 1 >/dev/null
grep -q '^bShowTrayHintBallon=' "$INI" && { echo "FAIL: config set wrote more than its key" >&2; exit 1; }

# --- an X server of our own ----------------------------------------------------
exec 3>"$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$WORK/displayfd" ] && break
    sleep 0.1
done
[ -s "$WORK/displayfd" ] || { echo "FAIL: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/displayfd")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# --- the program: automatic login, main window, SIGTERM -------------------------
"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --name '^Tilvaro - alice$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    fail "the main window did not appear"
    cat "$WORK/program.log" >&2
else
    kill -TERM "$APP_PID"
    status=0
    wait "$APP_PID" || status=$?
    APP_PID=""
    if [ "$status" -ne 0 ]; then
        fail "exit status $status after SIGTERM"
        cat "$WORK/program.log" >&2
    fi
fi

# --- what it saved -------------------------------------------------------------
for line in bAutoLogin=1 LoginName=alice bShowSplash=1 formWidth=650 bShowTrayHintBallon=1 \
    "NoteBgColor=\$00A6FFFF"; do
    grep -qxF -- "$line" "$INI" || fail "config.ini lacks the line $line"
done
grep -q '^LoginPassWd=tvp1:' "$INI" || fail "the remembered digest is not stored protected"
grep -q '^formLeft=' "$INI" || fail "the main window's position was not saved"
[ "$(cat "$XDG_CONFIG_HOME/tilvaro/AppPath" 2>/dev/null)" = "$TILVARO_HOME/" ] ||
    fail "AppPath does not name the program folder"
[ ! -e "$XDG_CONFIG_HOME/autostart/tilvaro.desktop" ] || fail "an autostart entry exists with bAutoStart off"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "startup.sh: ok"
