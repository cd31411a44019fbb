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

# --- a fresh program folder with one account and automatic login ---------------
home_setup "$WORK"
INI="$TILVARO_HOME/config.ini"

printf 'pw 1\n' | "$CLI" account create alice >/dev/null || { echo "FAIL: account create" >&2; exit 1; }
printf 'pw 1\n' | "$CLI" account check alice || { echo "FAIL: account check" >&2; exit 1; }
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginName alice >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginPassWd "$(password_digest 'pw 1')" >/dev/null
"$CLI" config set CUSTOM_CONFIG bShowSplash 1 >/dev/null
grep -q '^bShowTrayHintBallon=' "$INI" && { echo "FAIL: config set wrote more than its key" >&2; exit 1; }

# --- what crashes leave, and links into a synced folder ---------------------------
# Whole earlier versions of the data file and of config.ini, as a kill -9 in
# the middle of a save leaves them.
# They lie beside the files that the links name, where the saves write.
mkdir -p "$WORK/synced"
mv "$INI" "$WORK/synced/config.ini"
ln -s "$WORK/synced/config.ini" "$INI"
mv "$TILVARO_HOME/Data/alice.qvdat" "$WORK/synced/alice.qvdat"
ln -s "$WORK/synced/alice.qvdat" "$TILVARO_HOME/Data/alice.qvdat"
cp "$WORK/synced/alice.qvdat" "$WORK/synced/.alice.qvdat.Zz9Yy8"
cp "$WORK/synced/config.ini" "$WORK/synced/.config.ini.Qq1Ww2"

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
    # The account's lock holder has removed what the cut-off save left.
    [ ! -e "$WORK/synced/.alice.qvdat.Zz9Yy8" ] || fail "the stale copy of the data file is still there"
    # A setting changed while the program runs survives the program's own
    # write at its end, and the user is told that the program runs.
    "$CLI" config set CUSTOM_CONFIG calIconSize 24 2>"$WORK/set.err" || fail "config set while running failed"
    grep -q 'running' "$WORK/set.err" || fail "config set did not say that the program runs"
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
grep -qx 'calIconSize=24' "$INI" || fail "the program's last write undid a setting made while it ran"
[ -L "$INI" ] || fail "config.ini is no longer a link"
[ -L "$TILVARO_HOME/Data/alice.qvdat" ] || fail "the data file is no longer a link"
ls -A "$WORK/synced" | grep -q '^\.' && fail "a temporary file was left beside a link's target: $(ls -A "$WORK/synced")"
printf 'pw 1\n' | "$CLI" account check alice || fail "the linked data file does not open after the run"
grep -q '^formLeft=' "$INI" || fail "the main window's position was not saved"
[ "$(cat "$XDG_CONFIG_HOME/tilvaro/AppPath" 2>/dev/null)" = "$TILVARO_HOME/" ] ||
    fail "AppPath does not name the program folder"
[ ! -e "$XDG_CONFIG_HOME/autostart/tilvaro.desktop" ] || fail "an autostart entry exists with bAutoStart off"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "startup.sh: ok"
