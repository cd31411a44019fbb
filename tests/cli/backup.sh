#!/usr/bin/env bash
# tilvaro-cli backup and restore on a fresh program folder: the rotating
# automatic slots, a backup while another process holds the account (as the
# running program does), a restore over a damaged file, refusals that leave
# the account as it was, and a restore into a new account name.
set -euo pipefail

BIN=${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro-cli}
CLI=$BIN/tilvaro-cli

work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && { pkill -P "$holder" sleep; kill "$holder"; } 2>/dev/null; rm -rf "$work"' EXIT
export TILVARO_HOME=$work/home
DATA=$TILVARO_HOME/Data
SLOTS=$TILVARO_HOME/DataBackup

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run STATUS ARGS...: runs tilvaro-cli (stdin empty); output in $work/out and $work/err.
run() {
  local want=$1 status=0
  shift
  "$CLI" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || fail "tilvaro-cli $* exited $status, expected $want: $(cat "$work/err")"
}

# runpw PASSWORD STATUS ARGS...: as run, with the password as the first line of stdin.
runpw() {
  local pw=$1 want=$2 status=0
  shift 2
  printf '%s\n' "$pw" | "$CLI" "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = "$want" ] || fail "tilvaro-cli $* exited $status, expected $want: $(cat "$work/err")"
}

printf 'secret\n' | "$CLI" account create anna >/dev/null
printf 'secret\n' | "$CLI" account create bert >/dev/null
"$CLI" config set CUSTOM_CONFIG AutoBakupSum 3 >/dev/null

# --- automatic slots: three fill 1..3, the fourth rotates the oldest out --------
# The last one names the account in other letters: still anna's slots.
for n in 1 2 3 4; do
  name=anna
  [ "$n" = 4 ] && name=ANNA
  run 0 backup --account "$name"
  slot=$((n < 3 ? n : 3))
  [ "$(cat "$work/out")" = "Backup succeed:
$SLOTS/anna_QvdBakupFile_$slot.qvbak" ] || fail "backup $n printed '$(cat "$work/out")'"
  cp "$SLOTS/anna_QvdBakupFile_$slot.qvbak" "$work/made$n.qvbak"
done
[ "$(ls "$SLOTS")" = "anna_QvdBakupFile_1.qvbak
anna_QvdBakupFile_2.qvbak
anna_QvdBakupFile_3.qvbak" ] || fail "the slots are: $(ls "$SLOTS")"
cmp -s "$work/made2.qvbak" "$SLOTS/anna_QvdBakupFile_1.qvbak" || fail "slot 1 is not the second backup"
cmp -s "$work/made4.qvbak" "$SLOTS/anna_QvdBakupFile_3.qvbak" || fail "slot 3 is not the fourth backup"

# The remembered account is the default.
"$CLI" config set CUSTOM_CONFIG LoginName bert >/dev/null
run 0 backup "$work/bert.qvbak"
[ -s "$work/bert.qvbak" ] || fail "backup FILE wrote nothing"

# --- while another process holds anna's file, as the running program does ------
# -o: the lock belongs to flock alone, so ending flock lets it go.
flock -o "$DATA/.anna.qvdat.lock" sleep 60 &
holder=$!
for _ in $(seq 50); do
  flock -n "$DATA/.anna.qvdat.lock" true 2>/dev/null || break
  sleep 0.1
done
run 0 backup --account anna "$work/anna.qvbak"
cp "$DATA/anna.qvdat" "$work/anna-before"
runpw secret 1 restore "$work/anna.qvbak" anna
[ "$(cat "$work/err")" = "The datafile is in use by another copy of tilvaro,please close it and try again." ] ||
  fail "restore while in use said '$(cat "$work/err")'"
cmp -s "$DATA/anna.qvdat" "$work/anna-before" || fail "a refused restore changed the data file"
pkill -P "$holder" sleep 2>/dev/null || true
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=""

# --- a good backup over a damaged file ------------------------------------------
printf 'damaged' >"$DATA/anna.qvdat"
printf 'secret\n' | "$CLI" account check anna 2>/dev/null && fail "the damaged file still opened"
runpw secret 0 restore "$work/anna.qvbak" anna
grep -qx "Restored $work/anna.qvbak into $DATA/anna.qvdat" "$work/out" || fail "restore printed '$(cat "$work/out")'"
cmp -s "$DATA/anna.qvdat" "$work/anna-before" || fail "the restored file is not the backed-up one"
[ "$(cat "$DATA/~tmp")" = damaged ] || fail "the replaced file was not kept as Data/~tmp"
printf 'secret\n' | "$CLI" account check anna || fail "the restored account does not log in"

# --- bad backups change nothing ----------------------------------------------------
damaged_msg="Datafile error.
Decompress User's Datafile failed,please reLogin and try again."
head -c 300 "$work/anna.qvbak" >"$work/cut.qvbak"
printf 'plain text, no zlib stream\n' >"$work/text.qvbak"
cp "$DATA/anna.qvdat" "$work/anna-before"
for bad in cut text; do
  runpw secret 1 restore "$work/$bad.qvbak" anna
  [ "$(head -n2 "$work/err")" = "$damaged_msg" ] || fail "restore of the $bad backup said '$(cat "$work/err")'"
  cmp -s "$DATA/anna.qvdat" "$work/anna-before" || fail "the $bad backup changed the data file"
  ls -A "$DATA" | grep -q '~tmpbak' && fail "the $bad backup left its transient file"
done
runpw secret 1 restore "$work/none.qvbak" anna
[ "$(head -n1 "$work/err")" = "Copy User's Datafile failed,please reLogin and try again." ] ||
  fail "restore of a missing file said '$(cat "$work/err")'"
printf 'secret\n' | "$CLI" account check anna || fail "a refused restore broke the login"
run 1 restore "$work/anna.qvbak" ../anna
[ ! -e "$TILVARO_HOME/anna.qvdat" ] || fail "a name with a path wrote outside Data/"

# --- good files the account cannot use: refused with the reason, as the window does ---
# Another account's backup; one made before a password change (anna's file as
# it is after a change to "changed": the same account made elsewhere with that
# password); one changed byte inside a good stream.
TILVARO_HOME=$work/elsewhere sh -c 'printf "changed\n" | "$1" account create anna >/dev/null' sh "$CLI"
cp "$work/elsewhere/Data/anna.qvdat" "$work/anna-changed.qvdat"
python3 - "$work/anna.qvbak" "$work/flipped.qvbak" <<'PY'
import sys, zlib
inner = bytearray(zlib.decompress(open(sys.argv[1], "rb").read()))
inner[len(inner) // 2] ^= 1
open(sys.argv[2], "wb").write(zlib.compress(bytes(inner), 9))
PY
cp "$DATA/anna.qvdat" "$work/anna-now"
runpw secret 1 restore "$work/bert.qvbak" anna
[ "$(head -n2 "$work/err")" = "This backup is of another account (\"bert\"), not of the account \"anna\": nothing was restored.
Restore it into that account, or choose a backup of \"anna\"." ] || fail "restore of bert's backup said '$(cat "$work/err")'"
runpw secret 1 restore "$work/flipped.qvbak" anna
[ "$(head -n2 "$work/err")" = "$damaged_msg" ] || fail "restore of a changed byte said '$(cat "$work/err")'"
runpw wrong 1 restore "$work/anna.qvbak" anna
[ "$(sed -n 2p "$work/err")" = "Invalid account or password! please retry." ] ||
  fail "restore with a wrong password said '$(cat "$work/err")'"
run 1 restore "$work/anna.qvbak" anna
grep -q "no password on standard input" "$work/err" || fail "restore without a password said '$(cat "$work/err")'"
cmp -s "$DATA/anna.qvdat" "$work/anna-now" || fail "a refused restore changed anna's file"
ls -A "$DATA" | grep -q '~tmpbak' && fail "a refused restore left its transient file"
cp "$work/anna-changed.qvdat" "$DATA/anna.qvdat"
cp "$DATA/anna.qvdat" "$work/anna-now"
# Twice, as the fault did it: neither the file nor ~tmp may end up unopenable.
for _ in 1 2; do
  runpw changed 1 restore "$work/anna.qvbak" anna
  [ "$(head -n2 "$work/err")" = "This backup was made with another password of the account \"anna\": nothing was restored.
Log in with that password and restore it again, or restore from a later backup." ] ||
    fail "restore of a backup from before the change said '$(cat "$work/err")'"
done
cmp -s "$DATA/anna.qvdat" "$work/anna-now" || fail "a refused restore changed anna's file"
printf 'changed\n' | "$CLI" account check anna || fail "after refused restores anna does not log in"
# The remembered automatic login serves when stdin gives no password: a
# backup of the account as it is now restores, the old one is still refused.
digest=$(python3 - <<'PY'
import hashlib
def enc(s, table):
    out = table[len(s)]
    for i in range(0, len(s), 3):
        a = s[i]; b = s[i+1] if i+1 < len(s) else 0; c = s[i+2] if i+2 < len(s) else 0
        out += table[a >> 2] + table[((a & 3) << 4) | (b >> 4)] + table[((b & 15) << 2) | (c >> 6)] + table[c & 63]
    return out
xx = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
uu = "`" + "".join(chr(c) for c in range(33, 96))
print(hashlib.md5(enc(enc(b"changed", xx).encode(), uu).encode()).hexdigest().upper())
PY
)
"$CLI" config set CUSTOM_CONFIG LoginName anna >/dev/null
"$CLI" config set CUSTOM_CONFIG bAutoLogin 1 >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginPassWd "$digest" >/dev/null
run 0 backup --account anna "$work/anna-changed.qvbak"
run 1 restore "$work/anna.qvbak" anna
grep -q "made with another password" "$work/err" || fail "the automatic login's restore said '$(cat "$work/err")'"
run 0 restore "$work/anna-changed.qvbak" anna
printf 'changed\n' | "$CLI" account check anna || fail "the restore through the automatic login broke the login"
"$CLI" config set CUSTOM_CONFIG bAutoLogin 0 >/dev/null
"$CLI" config set CUSTOM_CONFIG LoginName bert >/dev/null

# --- into a new account name: its file is anna's, under anna's name check ------
run 0 restore "$work/anna.qvbak" carl
cmp -s "$DATA/carl.qvdat" "$work/anna-before" || fail "carl's file is not the backup"
printf 'secret\n' | "$CLI" account check carl 2>"$work/err" && fail "carl logs in with anna's name check"
[ "$(cat "$work/err")" = "Invalid account or password! please retry." ] || fail "carl's login said '$(cat "$work/err")'"

# --- failures of backup -------------------------------------------------------------
# The fixed message, then what is wrong and where.
run 1 backup --account nobody "$work/x.qvbak"
[ "$(cat "$work/err")" = "Copy Datafile fail,Please relogin and try again
tilvaro-cli: no data file of the account \"nobody\" in $DATA/" ] || fail "backup of nobody said '$(cat "$work/err")'"
run 1 backup --account anna "$work/no/such/folder/x.qvbak"
[ "$(cat "$work/err")" = "Compress Datafile fail,Please relogin and try again
tilvaro-cli: cannot write in the folder $work/no/such/folder: No such file or directory" ] ||
  fail "backup into a missing folder said '$(cat "$work/err")'"
if [ "$(id -u)" != 0 ]; then
  mkdir "$work/locked" && chmod 500 "$work/locked"
  run 1 backup --account anna "$work/locked/x.qvbak"
  grep -qx "tilvaro-cli: cannot write in the folder $work/locked: Permission denied" "$work/err" ||
    fail "backup into a read-only folder said '$(cat "$work/err")'"
fi
run 2 backup a b
run 2 restore only-one

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "backup.sh: ok"
