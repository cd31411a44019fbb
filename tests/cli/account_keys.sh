#!/usr/bin/env bash
# The account's key and data file as a new user meets them through
# tilvaro-cli: long passwords count in full, a damaged file is told from a
# wrong password, odd account names are refused, two creations of one name
# in two cases give one account, and the key derivation is libsodium's.
set -euo pipefail

BIN=${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro-cli}
CLI=$BIN/tilvaro-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TILVARO_HOME=$work/home XDG_CONFIG_HOME=$work/xdg
mkdir -p "$TILVARO_HOME"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run STDIN ARGS...: tilvaro-cli's status; its output in $work/out and $work/err.
run() {
  local input=$1
  shift
  local status=0
  printf '%s\n' "$input" | "$CLI" "$@" >"$work/out" 2>"$work/err" || status=$?
  return $status
}

# --- the key derivation comes from libsodium ------------------------------------
ldd "$CLI" | grep 'libsodium' >/dev/null || fail "tilvaro-cli does not use libsodium"

# --- every byte of a long password counts ---------------------------------------
a46=$(printf 'a%.0s' $(seq 46))
cjk19=$(printf '安%.0s' $(seq 19))
while IFS='|' read -r name set other; do
  run "$set" account create "$name" || fail "create $name: $(cat "$work/err")"
  run "$set" account check "$name" || fail "$name: the right password was refused: $(cat "$work/err")"
  if run "$other" account check "$name"; then
    fail "$name: a password differing in its last byte opened the account"
  fi
  grep -qxF "Invalid account or password! please retry." "$work/err" ||
    fail "$name: wrong password said '$(cat "$work/err")'"
done <<EOF2
Long47|${a46}1|${a46}2
Cjk60|${cjk19}安|${cjk19}宇
EOF2

# --- a damaged data file is said to be damaged ----------------------------------
run secret account create Dora || fail "create Dora: $(cat "$work/err")"
file=$TILVARO_HOME/Data/Dora.qvdat
size=$(stat -c %s "$file")
for offset in 20 40 50 70 $((size / 2)) $((size - 1)); do
  cp "$file" "$work/good"
  python3 - "$file" "$offset" <<'PY'
import sys
path, at = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[at] ^= 0x01
open(path, "wb").write(data)
PY
  if run secret account check Dora; then
    fail "byte $offset changed: the account still opened"
  fi
  grep -q "damaged" "$work/err" || fail "byte $offset changed: '$(cat "$work/err")' does not say damaged"
  grep -qF "$TILVARO_HOME/DataBackup" "$work/err" || fail "byte $offset changed: the backup folder is not named"
  grep -q "tilvaro-cli restore" "$work/err" || fail "byte $offset changed: the restore command is not named"
  cp "$work/good" "$file"
done
head -c 100 "$work/good" >"$file"
run secret account check Dora && fail "a file cut at 100 bytes opened"
grep -q "damaged" "$work/err" || fail "a file cut at 100 bytes: '$(cat "$work/err")'"
cp "$work/good" "$file"
run wrong account check Dora && fail "a wrong password opened Dora"
grep -qxF "Invalid account or password! please retry." "$work/err" || fail "wrong password: '$(cat "$work/err")'"
run secret account check Dora || fail "the restored file does not open: $(cat "$work/err")"

# --- account names ---------------------------------------------------------------
invalid="Account include invalid character,Please input again:"
for name in $'Anna\u00a0' $'\u00a0Anna' $'\u3000Anna' $'Anna\u2003' '.hidden' '.' $'Bad\xff' $'\xc0\xaf'; do
  if run pw account create "$name"; then
    fail "the name '$name' was accepted"
  fi
  grep -qF "$invalid" "$work/err" || fail "name '$name': '$(cat "$work/err")'"
done
long=$(printf 'n%.0s' $(seq 242))
run pw account create "$long" && fail "a 242-byte name was accepted"
grep -q "too long" "$work/err" || fail "a 242-byte name: '$(cat "$work/err")'"
ls -A "$TILVARO_HOME/Data" | grep -v '^\.accounts\.lock$' | grep -qv '\.qvdat$' &&
  fail "a refused name left a file: $(ls -A "$TILVARO_HOME/Data")"

for round in $(seq 10); do
  printf 'pw\n' | "$CLI" account create "Race$round" >/dev/null 2>&1 &
  first=$!
  printf 'pw\n' | "$CLI" account create "race$round" >/dev/null 2>&1 &
  second=$!
  ok=0
  wait $first && ok=$((ok + 1))
  wait $second && ok=$((ok + 1))
  [ "$ok" = 1 ] || fail "round $round: $ok of the two creations of Race$round/race$round succeeded"
  made=$(ls "$TILVARO_HOME/Data" | grep -ci "^race$round\.qvdat$" || true)
  [ "$made" = 1 ] || fail "round $round: $made data files for race$round"
done

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "account_keys.sh: all checks passed"
