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
run 1 restore "$work/anna.qvbak" anna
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
run 0 restore "$work/anna.qvbak" anna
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
  run 1 restore "$work/$bad.qvbak" anna
  [ "$(head -n2 "$work/err")" = "$damaged_msg" ] || fail "restore of the $bad backup said '$(cat "$work/err")'"
  cmp -s "$DATA/anna.qvdat" "$work/anna-before" || fail "the $bad backup changed the data file"
  ls -A "$DATA" | grep -q '~tmpbak' && fail "the $bad backup left its transient file"
done
run 1 restore "$work/none.qvbak" anna
[ "$(head -n1 "$work/err")" = "Copy User's Datafile failed,please reLogin and try again." ] ||
  fail "restore of a missing file said '$(cat "$work/err")'"
printf 'secret\n' | "$CLI" account check anna || fail "a refused restore broke the login"
run 1 restore "$work/anna.qvbak" ../anna
[ ! -e "$TILVARO_HOME/anna.qvdat" ] || fail "a name with a path wrote outside Data/"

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
