#!/usr/bin/env bash
# The whole program under its own Xvfb: a fresh program folder with one account
# and automatic login set; the program starts, its main window appears, it is
# sent SIGTERM, ends with status 0 and has saved its settings.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- the account check values, computed here independently -------------------
# shellcheck source=lib/account.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/account.sh"
account_codec_ok || { echo "FAIL: the password digest codec is wrong" >&2; exit 1; }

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
# shellcheck source=lib/xvfb.sh
. "$TILVARO_SRC/tests/e2e/lib/xvfb.sh"
xvfb_start "$WORK" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
PIDS+=("$XVFB_PID")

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
