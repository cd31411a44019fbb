#!/usr/bin/env bash
# tilvaro-cli config list / config set on a fresh program folder and on a
# config.ini with foreign sections, keys and comments.
set -euo pipefail

CLI="${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro-cli}/tilvaro-cli"
[ -x "$CLI" ] || { echo "FAIL: no executable $CLI" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TILVARO_HOME="$WORK/home"
export XDG_CONFIG_HOME="$WORK/xdg"
mkdir -p "$TILVARO_HOME"
INI="$TILVARO_HOME/config.ini"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_line() {  # expect_line TEXT LINE: TEXT holds LINE as a whole line
    grep -qxF -- "$2" <<<"$1" || fail "missing line '$2'"
}
list() { "$CLI" config list; }

# --- a fresh folder: every setting with its default ---------------------------
out=$(list) || fail "config list exited $?"
expect_line "$out" "FORM.formWidth=650"
expect_line "$out" "CUSTOM_CONFIG.bAutoLogin=0"
expect_line "$out" "CUSTOM_CONFIG.bCalItemWantIcon=1"
expect_line "$out" "CUSTOM_CONFIG.ShowMainWindowHotKey=16503"
expect_line "$out" "CUSTOM_CONFIG.LoginPassWd="
expect_line "$out" "CUSTOM_CONFIG.BakupDir=${TILVARO_HOME}/DataBackup"
expect_line "$out" "NOTE.noteFontStr=clBlack/-12/Tahoma/9/0000"
expect_line "$out" "DESKCAL.formPos=1"
expect_line "$out" "DESKCLOCK.ClockSkinName=myGlass"
expect_line "$out" "NOTE.NoteBgColor=\$00A6FFFF"
expect_line "$out" "DATABASE.DataFilePassword=bluemarsh41537260"
expect_line "$out" "DESKCLOCK.Top=40"
[ "$(grep -c '^[A-Z_]*\.[A-Za-z_0-9]*=' <<<"$out")" -eq "$(wc -l <<<"$out")" ] ||
    fail "a line is not SECTION.key=value"
[ ! -e "$INI" ] || fail "config list created config.ini"

# --- set then list ---------------------------------------------------------------
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 || fail "config set bAutoLogin exited $?"
"$CLI" config set custom_config loginname "Anna Maria" || fail "config set LoginName exited $?"
"$CLI" config set DESKCLOCK formPos '$2' || fail "config set DESKCLOCK formPos exited $?"
"$CLI" config set NETCONN ProxyPwd 'hunter2' || fail "config set ProxyPwd exited $?"
out=$(list)
expect_line "$out" "CUSTOM_CONFIG.bAutoLogin=1"
expect_line "$out" "CUSTOM_CONFIG.LoginName=Anna Maria"
expect_line "$out" "DESKCLOCK.formPos=2"
expect_line "$out" "DESKCAL.formPos=1"
expect_line "$out" "NETCONN.ProxyPwd=<protected>"
grep -q hunter2 "$INI" && fail "the proxy password is in config.ini in the clear"
grep -q '^ProxyPwd=tvp1:' "$INI" || fail "the proxy password is not stored protected"
key="$XDG_CONFIG_HOME/tilvaro/secret.key"
[ -f "$key" ] || fail "no key file $key"
[ "$(stat -c %a "$key")" = 600 ] || fail "key file mode is $(stat -c %a "$key"), not 600"

# A wrong type is refused, leaving the file as it was.
before=$(cat "$INI")
if "$CLI" config set CUSTOM_CONFIG bAutoLogin yes 2>"$WORK/err"; then
    fail "a boolean 'yes' was accepted"
fi
[ -s "$WORK/err" ] || fail "no message for a boolean 'yes'"
[ "$before" = "$(cat "$INI")" ] || fail "a refused set changed config.ini"
if "$CLI" config set CUSTOM_CONFIG LoginName $'two\nlines' 2>/dev/null; then
    fail "a value with a line break was accepted"
fi
[ "$before" = "$(cat "$INI")" ] || fail "a refused set changed config.ini"
if "$CLI" config set CUSTOM_CONFIG 2>/dev/null; then
    fail "config set without a value was accepted"
fi

# --- a foreign config.ini keeps every foreign line -------------------------------
printf '\xef\xbb\xbf; written by hand\r\n[Plugins]\r\nWeather = on ; with a comment\r\n\r\n[custom_config]\r\nbAutoLogin=0\r\nUnknown=  kept as is  \r\n; old=1\r\n\r\n[Other]\r\nx=1' >"$INI"
cp "$INI" "$WORK/foreign.ini"
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 || fail "config set on a foreign file exited $?"
"$CLI" config set CUSTOM_CONFIG LoginName Anna || fail "config set of a new key exited $?"
"$CLI" config set Extra key value 2>"$WORK/err" || fail "config set of a foreign key exited $?"
grep -q 'not a setting' "$WORK/err" || fail "no note that Extra.key is not a setting"

expected=$(printf '\xef\xbb\xbf; written by hand\r\n[Plugins]\r\nWeather = on ; with a comment\r\n\r\n[custom_config]\r\nbAutoLogin=1\r\nUnknown=  kept as is  \r\n; old=1\r\nLoginName=Anna\r\n\r\n[Other]\r\nx=1\r\n[Extra]\r\nkey=value\r\n')
[ "$(cat "$INI")" = "$expected" ] || {
    fail "config.ini after config set differs:"
    diff <(cat -A <<<"$expected") <(cat -A "$INI") >&2 || true
}
# Each line of the foreign file other than the one key set is still there.
while IFS= read -r line; do
    [ "$line" = $'bAutoLogin=0\r' ] && continue
    grep -qxF -- "$line" "$INI" || grep -qxF -- "$line"$'\r' "$INI" || fail "foreign line lost: $line"
done <"$WORK/foreign.ini"
out=$(list)
expect_line "$out" "CUSTOM_CONFIG.bAutoLogin=1"
expect_line "$out" "CUSTOM_CONFIG.LoginName=Anna"
ls "$TILVARO_HOME" | grep -q 'tmp' && fail "a temporary file was left: $(ls "$TILVARO_HOME")"

# --- a config.ini that cannot be replaced ----------------------------------------
rm -f "$INI"
mkdir "$INI"
if "$CLI" config set CUSTOM_CONFIG bAutoLogin 1 2>"$WORK/err"; then
    fail "config set reported success while config.ini is a folder"
fi
[ -s "$WORK/err" ] || fail "no message when config.ini cannot be written"
[ -d "$INI" ] || fail "the unreadable config.ini was replaced"

# --- two writers at the same moment both keep their keys --------------------------
rm -rf "$INI"
for round in $(seq 40); do
    "$CLI" config set Race a$round $round 2>/dev/null &
    first=$!
    "$CLI" config set Race b$round $round 2>/dev/null &
    second=$!
    wait $first || fail "round $round: the first config set failed"
    wait $second || fail "round $round: the second config set failed"
done
for round in $(seq 40); do
    grep -qx "a$round=$round" "$INI" || fail "Race.a$round was lost"
    grep -qx "b$round=$round" "$INI" || fail "Race.b$round was lost"
done

# --- turning AutoLogin off forgets the remembered digest ---------------------------
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1
"$CLI" config set CUSTOM_CONFIG LoginPassWd 0FD2FEA571E6FA7436CF18BB4F08E864
grep -q '^LoginPassWd=tvp1:' "$INI" || fail "the digest was not stored protected"
"$CLI" config set CUSTOM_CONFIG bAutoLogin 0
grep -qx 'LoginPassWd=' "$INI" || fail "the digest outlived AutoLogin: $(grep LoginPassWd "$INI")"
# Nor is one stored while AutoLogin is off: the program would never use it,
# and with the user's key file it opens the data file.
if "$CLI" config set CUSTOM_CONFIG LoginPassWd 0FD2FEA571E6FA7436CF18BB4F08E864 2>"$WORK/err"; then
    fail "a digest was stored with AutoLogin off"
fi
grep -q 'bAutoLogin' "$WORK/err" || fail "the refused digest was not explained: $(cat "$WORK/err")"
grep -qx 'LoginPassWd=' "$INI" || fail "a digest was stored with AutoLogin off: $(grep LoginPassWd "$INI")"

# --- a running program is pointed out --------------------------------------------
# The program's mark: a shared lock held for its whole run.
(exec 9>>"$TILVARO_HOME/.running.lock" && flock -s 9 && exec sleep 30) &
holder=$!
for _ in $(seq 50); do
    flock -n -x "$TILVARO_HOME/.running.lock" true 2>/dev/null || break
    sleep 0.1
done
"$CLI" config set CUSTOM_CONFIG calIconSize 24 2>"$WORK/err" || fail "config set while running exited $?"
grep -q 'running' "$WORK/err" || fail "no note that the program runs: $(cat "$WORK/err")"
"$CLI" config set FORM formWidth 700 2>"$WORK/err"
grep -q 'own value of FORM.formWidth' "$WORK/err" || fail "no note that the program writes its bounds: $(cat "$WORK/err")"
kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null || true
"$CLI" config set CUSTOM_CONFIG calIconSize 16 2>"$WORK/err"
[ ! -s "$WORK/err" ] || fail "a note without a running program: $(cat "$WORK/err")"

# --- a linked config.ini stays a link ------------------------------------------
mkdir -p "$WORK/synced"
mv "$INI" "$WORK/synced/config.ini"
ln -s "$WORK/synced/config.ini" "$INI"
"$CLI" config set CUSTOM_CONFIG LoginName Linked || fail "config set through a link exited $?"
[ -L "$INI" ] || fail "config.ini is no longer a link"
grep -qx 'LoginName=Linked' "$WORK/synced/config.ini" || fail "the link's target was not written"
rm -f "$INI"

# --- a named pipe or a huge config.ini gets a message at once --------------------
mkfifo "$INI"
status=0
timeout 10 "$CLI" config list >/dev/null 2>"$WORK/err" || status=$?
[ "$status" != 124 ] || fail "config list blocked on a named pipe"
grep -q 'not an ordinary file' "$WORK/err" || fail "no message for a named pipe: $(cat "$WORK/err")"
status=0
timeout 10 "$CLI" config set CUSTOM_CONFIG LoginName x 2>"$WORK/err" || status=$?
[ "$status" != 124 ] && [ "$status" != 0 ] || fail "config set on a named pipe: status $status"
[ -p "$INI" ] || fail "the named pipe was replaced"
status=0
printf 'x\n' | timeout 10 "$CLI" account check Nobody >/dev/null 2>"$WORK/err" || status=$?
[ "$status" != 124 ] || fail "account check blocked on a named pipe config.ini"
grep -q 'not an ordinary file' "$WORK/err" || fail "account check said nothing of the pipe: $(cat "$WORK/err")"
rm -f "$INI"
head -c 50000000 /dev/zero | tr '\0' '\n' >"$INI"
status=0
timeout 10 "$CLI" config list >/dev/null 2>"$WORK/err" || status=$?
[ "$status" != 124 ] || fail "config list took more than 10 s on a 50 MB file"
grep -q 'too large' "$WORK/err" || fail "no message for a 50 MB config.ini: $(cat "$WORK/err")"
rm -f "$INI"

# --- a number outside its key's range is written as given, and said -------------
while read -r section key value reads; do
    "$CLI" config set "$section" "$key" "$value" 2>"$WORK/err" || fail "config set $key $value exited $?"
    grep -qx "$key=$value" "$INI" || fail "config set $key $value was not written as given"
    grep -q "the program reads $value as $reads\$" "$WORK/err" ||
        fail "config set $key $value: no note of what is read: $(cat "$WORK/err")"
done <<'CASES'
DESKCAL CalAlphaValue -100 1
DESKCLOCK ClockSizePercent 2147483647 800
DESKCAL Top -99999 -32768
CASES
"$CLI" config set DESKCAL CalAlphaValue 200 2>"$WORK/err" || fail "config set CalAlphaValue 200 exited $?"
! grep -q "the program reads" "$WORK/err" || fail "a value in its range got a note: $(cat "$WORK/err")"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "config: all checks passed"
