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

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "config: all checks passed"
