#!/usr/bin/env bash
# tilvaro-cli account create / check on a fresh program folder, and the data
# file it writes read back by an independent implementation of the format.
set -euo pipefail

BIN=${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro-cli}
SRC=${TILVARO_SRC:?TILVARO_SRC must name the source root}
CLI=$BIN/tilvaro-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TILVARO_HOME=$work/home

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS STDERR-TEXT STDIN -- ARGS...: runs tilvaro-cli and compares.
expect() {
  local want_status=$1 want_err=$2 input=$3
  shift 4
  local status=0
  printf '%s\n' "$input" | "$CLI" "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$want_status" = "0" ] && [ "$status" != 0 ]; then
    fail "tilvaro-cli $* exited $status: $(cat "$work/err")"
  elif [ "$want_status" != "0" ] && [ "$status" = 0 ]; then
    fail "tilvaro-cli $* succeeded, expected a failure"
  fi
  if [ "$(cat "$work/err")" != "$want_err" ]; then
    fail "tilvaro-cli $*: stderr was '$(cat "$work/err")', expected '$want_err'"
  fi
}

expect 0 "" secret -- account create Anna
grep -qx 'Create new account " Anna " succeed!' "$work/out" || fail "create printed '$(cat "$work/out")'"
[ -f "$TILVARO_HOME/Data/Anna.qvdat" ] || fail "Data/Anna.qvdat was not written"
expect 0 "" secret -- account check anna
expect 0 "" secret -- account check ANNA
expect 1 "Invalid account or password! please retry." wrong -- account check anna
expect 1 "Account not exists,please retry or create new account." secret -- account check Bob
expect 1 "This account already exists,please input again. " secret -- account create anna
expect 1 "Password blank.Please input again." "" -- account create Carl
invalid=$'Account include invalid character,Please input again:\n / \\ : * ? " < > | '
expect 1 "$invalid" secret -- account create ../evil
expect 1 "$invalid" secret -- account check ../Data/Anna
[ ! -e "$TILVARO_HOME/evil.qvdat" ] || fail "a name with a path wrote outside Data/"
status=0
"$CLI" account </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q Usage "$work/err" || fail "account without a command: status $status"

# The installation password comes from config.ini: a template sealed with the
# default one does not open under another.
printf '[FORM]\r\nLeft=1\r\n[database]\r\ndatafilepassword=another-one\r\n' >"$TILVARO_HOME/config.ini"
status=0
printf 'secret\n' | "$CLI" account create Zed >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "account create under another installation password: status $status"
[ "$(head -n1 "$work/err")" = "Data connection error,cannot create new account.please retry." ] &&
  grep -q 'Zed\.~tmp' "$work/err" || fail "account create under another installation password: $(cat "$work/err")"
expect 1 "Invalid account or password! please retry." secret -- account check Anna
rm "$TILVARO_HOME/config.ini"
ls "$TILVARO_HOME/Res" | grep -q '~tmp' && fail "a transient copy was left in Res/"

# --- Read Data/Anna.qvdat without the program ---------------------------------
CC=${CC:-cc}
"$CC" -O1 -o "$work/read_datafile" "$SRC/tests/cli/read_datafile.c" -lcrypto

# The check values, computed here from their definition.
read -r name_check pwd_digest < <(python3 "$SRC/tests/cli/lib/check_values.py" Anna secret)

if ! "$work/read_datafile" "$TILVARO_HOME/Data/Anna.qvdat" "bluemarsh41537260:$pwd_digest" "$work/anna.db"; then
  fail "the independent reader could not open Data/Anna.qvdat"
else
  python3 - "$work/anna.db" "$name_check" "$pwd_digest" <<'EOF' || fail "the decrypted database is not as expected"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("pragma integrity_check").fetchone()[0] == "ok"
tables = {r[0].lower() for r in db.execute("select name from sqlite_master where type='table'")}
assert {"cals", "schedules", "todolist", "notes", "userinfo"} <= tables, tables
users = db.execute("select username, pwd from USERINFO").fetchall()
assert users == [(sys.argv[2], sys.argv[3])], users
cals = db.execute("select CalName, Show, delflag from Cals").fetchall()
assert len(cals) == 1 and cals[0][1] == 1 and cals[0][2] == 0, cals
EOF
fi
# The account's password is part of the key: the installation password alone
# does not open the file.
if "$work/read_datafile" "$TILVARO_HOME/Data/Anna.qvdat" "bluemarsh41537260" "$work/x.db" 2>/dev/null; then
  fail "the data file opened without the account's password"
fi

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "account.sh: all checks passed"
