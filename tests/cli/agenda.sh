#!/usr/bin/env bash
# tilvaro-cli agenda and today against a data file with known appointments.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

echo "secret" | "$CLI" account create anna >/dev/null

W='{AAAAAAAA-0000-4000-8000-000000000001}'  # shown
H='{BBBBBBBB-0000-4000-8000-000000000002}'  # not shown
# s(TEXT): the day serial of a date-time, as the data file stores it.
{
    echo "secret"
    cat <<SQL
delete from Cals;
insert into Cals (CalKey, CalName, Show) values ('$W', 'Work', 1);
insert into Cals (CalKey, CalName, Show) values ('$H', 'Hidden', 0);
create temp table a (k, cal, subj, st, rt, jump, allday, alarm, style, rang, del);
insert into a values
  ('{00000000-0000-4000-8000-000000000001}', '$W', 'Every other day', '2008-01-31 18:00:00', 1, 2, 0, 1, 0, null, 0),
  ('{00000000-0000-4000-8000-000000000002}', '$W', 'Month end',       '2008-01-31 09:15:00', 3, null, 0, 0, 0, null, 0),
  ('{00000000-0000-4000-8000-000000000003}', '$W', 'Holiday',         '2008-03-31 00:00:00', 0, null, 1, 0, 0, null, 0),
  ('{00000000-0000-4000-8000-000000000004}', '$W', 'Timed midnight',  '2008-03-31 00:00:00', 0, null, 0, 1, 0, null, 0),
  ('{00000000-0000-4000-8000-000000000005}', '$H', 'Hidden',          '2008-03-31 12:00:00', 0, null, 0, 0, 0, null, 0),
  ('{00000000-0000-4000-8000-000000000006}', '$W', 'Deleted',         '2008-03-31 12:00:00', 0, null, 0, 0, 0, null, 1),
  ('{00000000-0000-4000-8000-000000000007}', '$W', 'Moon festival',   '1990-08-15 19:00:00', 4, null, 0, 1, 1, null, 0),
  ('{00000000-0000-4000-8000-000000000008}', '$W', 'Weekly ended',    '2008-03-01 10:00:00', 2, null, 0, 0, 0, '2008-03-15 23:59:59', 0);
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, recurrenceJump, AllDayEvent,
                       alarm, BeforeStyle, recurrenceRang, delflag)
  select k, cal, subj, julianday(st) - julianday('1899-12-30'), julianday(st) - julianday('1899-12-30'), rt, jump,
         allday, alarm, style, julianday(rang) - julianday('1899-12-30'), del from a;
SQL
} | "$SQL" anna

run_agenda() { echo "secret" | "$CLI" agenda --account anna "$@"; }

K='{00000000-0000-4000-8000-00000000000'
# Each line: start, all-day, reminder, key, end (empty: none), calendar, subject.
# 2008 is a leap year: the step runs on over 29 February to 1, 3 ... 31 March.
check "February: the step counts from 31 January" \
    "$(run_agenda 2008-02-01 2008-02-08)" \
    "2008-02-02 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day
2008-02-04 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day
2008-02-06 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day
2008-02-08 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day"

# By date-time, equal ones as the rows are delivered (the all-day row before
# the timed one at the same start); hidden and deleted rows never; --sorted,
# the order of earlier versions' option, gives the same.
sorted="2008-03-29 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day
2008-03-31 00:00:00${T}1${T}0${T}${K}3}${T}${T}Work${T}Holiday
2008-03-31 00:00:00${T}0${T}1${T}${K}4}${T}${T}Work${T}Timed midnight
2008-03-31 09:15:00${T}0${T}0${T}${K}2}${T}${T}Work${T}Month end
2008-03-31 18:00:00${T}0${T}1${T}${K}1}${T}${T}Work${T}Every other day"
check "end of March by time" "$(run_agenda 2008-03-29 2008-04-01)" "$sorted"
check "the same with --sorted" "$(run_agenda --sorted 2008-03-29 2008-04-01)" "$sorted"
# Across months and years the lines stay in time order.
check "a long window in time order" \
    "$(run_agenda 2008-01-01 2009-12-31 | cut -f1 | sort -c && echo sorted)" "sorted"

check "no 31st in April" "$(run_agenda 2008-04-02 2008-04-30 | grep -c 'Month end' || true)" "0"
check "a weekly series ends with its last day" \
    "$(run_agenda 2008-03-01 2008-03-31 | grep 'Weekly ended' | cut -f1)" \
    "2008-03-01 10:00:00
2008-03-08 10:00:00
2008-03-15 10:00:00"
# The lunar yearly row: the 15th of the eighth lunar month, at 00:00.
check "lunar yearly" "$(run_agenda 2008-09-01 2008-09-30 | grep 'Moon' | cut -f1)" "2008-09-14 00:00:00"

# An end time, a weekly series every two weeks on Monday and Thursday with one
# occurrence deleted and one moved to a row of its own (tied to the series).
S='{00000000-0000-4000-8000-0000000000A1}'
M='{00000000-0000-4000-8000-0000000000A2}'
{
    echo "secret"
    cat <<SQL
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, RepeatEvery, RepeatDays,
                       ExDates, recurrenceRang)
  values ('$S', '$W', 'Planning', julianday('2027-01-04 09:00:00') - julianday('1899-12-30'),
          julianday('2027-01-04 10:30:00') - julianday('1899-12-30'), 2, 2, 9, '2027-01-07,2027-01-18',
          julianday('2027-01-31 23:59:59') - julianday('1899-12-30'));
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, SeriesKey, SeriesDate)
  values ('$M', '$W', 'Planning (moved)', julianday('2027-01-19 14:00:00') - julianday('1899-12-30'),
          julianday('2027-01-19 15:00:00') - julianday('1899-12-30'), 0, '$S',
          julianday('2027-01-18 09:00:00') - julianday('1899-12-30'));
SQL
} | "$SQL" anna
check "ends, richer repeats and exceptions" "$(run_agenda 2027-01-01 2027-02-28 | grep Planning)" \
    "2027-01-04 09:00:00${T}0${T}0${T}${S}${T}2027-01-04 10:30:00${T}Work${T}Planning
2027-01-19 14:00:00${T}0${T}0${T}${M}${T}2027-01-19 15:00:00${T}Work${T}Planning (moved)
2027-01-21 09:00:00${T}0${T}0${T}${S}${T}2027-01-21 10:30:00${T}Work${T}Planning"

# A data file of an earlier version, without the later columns: it lists as
# before, and opening it brings it up to date.
{
    echo "secret"
    echo "delete from Schedules where SeriesKey is not null or ExDates is not null;"
    for c in AlarmLead RepeatEvery RepeatDays RepeatWeek RepeatCount ExDates SeriesKey SeriesDate AlarmDoneAt \
        SnoozeAt SnoozeOf; do
        echo "alter table Schedules drop column $c;"
    done
} | "$SQL" anna
if printf 'secret\nselect AlarmLead from Schedules;\n' | "$SQL" anna >/dev/null 2>&1; then
    echo "the columns were not dropped" >&2
    fail=1
fi
check "an older file lists as before" "$(run_agenda 2008-03-29 2008-04-01)" "$sorted"
if ! printf 'secret\nselect AlarmLead, SnoozeOf from Schedules;\n' | "$SQL" anna >/dev/null; then
    echo "opening an older file did not add the later columns" >&2
    fail=1
fi

# A malformed row (a foreign program's write) is skipped with a warning on
# standard error that names its key; every other row is still listed.
BAD='{00000000-0000-4000-8000-0000000000BA}'
{
    echo "secret"
    cat <<SQL
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, AllDayEvent)
  values ('$BAD', '$W', 'Damaged', julianday('2008-02-03 10:00:00') - julianday('1899-12-30'),
          julianday('2008-02-03 10:00:00') - julianday('1899-12-30'), 0, 'maybe');
SQL
} | "$SQL" anna
ERR="$TILVARO_HOME/stderr"
if ! out=$(run_agenda 2008-02-01 2008-02-08 2>"$ERR"); then
    echo "agenda failed on a malformed row: $(cat "$ERR")" >&2
    fail=1
fi
check "a malformed row is skipped" "$(cut -f7 <<<"$out" | sort -u)" "Every other day"
check "its warning names it" "$(grep -c "warning:.*$BAD" "$ERR" || true)" "1"
if ! out=$(run_agenda --sorted 2008-02-01 2008-02-08 2>"$ERR") || [ "$(wc -l <<<"$out")" -ne 4 ]; then
    echo "agenda --sorted did not skip the malformed row: $out $(cat "$ERR")" >&2
    fail=1
fi

# Login failures and bad arguments. The message names the account tried.
if out=$(echo "wrong" | "$CLI" agenda --account anna 2008-02-01 2008-02-08 2>&1); then
    echo "a wrong password listed the agenda" >&2
    fail=1
fi
check "wrong password message" "$out" 'tilvaro-cli: account "anna":
Invalid account or password! please retry.'
"$CLI" config set CUSTOM_CONFIG LoginName anna >/dev/null
if out=$(echo "wrong" | "$CLI" agenda 2008-02-01 2008-02-08 2>&1); then
    echo "a wrong password listed the agenda" >&2
    fail=1
fi
check "without --account the message says which account and how to choose" "$out" \
    'tilvaro-cli: account "anna" (the account last logged in; --account NAME chooses another):
Invalid account or password! please retry.'
check "the usage explains --account" "$("$CLI" --help | grep -c -- '--account NAME chooses the account')" "1"
if echo "secret" | "$CLI" agenda --account nobody 2008-02-01 2008-02-08 >/dev/null 2>&1; then
    echo "an unknown account listed an agenda" >&2
    fail=1
fi
for bad in "2008-02-01" "2008-02-08 2008-02-01" "2008-02-30 2008-03-01"; do
    # shellcheck disable=SC2086
    if echo "secret" | "$CLI" agenda --account anna $bad >/dev/null 2>&1; then
        echo "agenda $bad succeeded" >&2
        fail=1
    fi
done
status=0
echo "secret" | "$CLI" agenda --account anna --account anna 2008-02-01 2008-02-08 >/dev/null 2>&1 || status=$?
check "a second --account is a usage error" "$status" "2"
if "$CLI" agenda --account anna 2008-02-01 2008-02-08 </dev/null >/dev/null 2>&1; then
    echo "no password and no automatic login listed the agenda" >&2
    fail=1
fi

# The remembered digest of the automatic login, when config.ini names the
# account and asks for it.
if command -v python3 >/dev/null; then
    digest=$(python3 - <<'PY'
import hashlib
def enc(s, table):
    s = s[:63]
    out = table[len(s)]
    for i in range(0, len(s), 3):
        a = s[i]; b = s[i+1] if i+1 < len(s) else 0; c = s[i+2] if i+2 < len(s) else 0
        out += table[a >> 2] + table[((a & 3) << 4) | (b >> 4)] + table[((b & 15) << 2) | (c >> 6)] + table[c & 63]
    return out
xx = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
uu = "`" + "".join(chr(c) for c in range(33, 96))
inner = enc(b"secret", xx)
print(hashlib.md5(enc(inner.encode(), uu).encode()).hexdigest().upper())
PY
)
    "$CLI" config set CUSTOM_CONFIG LoginName anna
    "$CLI" config set CUSTOM_CONFIG bAutoLogin 1
    "$CLI" config set CUSTOM_CONFIG LoginPassWd "$digest"
    check "automatic login" "$("$CLI" agenda 2008-02-01 2008-02-02 </dev/null | cut -f7)" "Every other day"
    "$CLI" config set CUSTOM_CONFIG bAutoLogin 0
    if "$CLI" agenda 2008-02-01 2008-02-02 </dev/null >/dev/null 2>&1; then
        echo "the automatic login served with bAutoLogin off" >&2
        fail=1
    fi
fi

# today: the tray's summary, for today's date (only today's rows, so that no
# series of the rows above happens to fall on the day the test runs).
{
    echo "secret"
    cat <<SQL
delete from Schedules;
insert into Schedules ("Key", CalKey, subject, starttime, endtime, AllDayEvent)
  select '{00000000-0000-4000-8000-00000000000A}', '$W', 'All day today',
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'),
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'), 1;
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType)
  values ('{00000000-0000-4000-8000-00000000000B}', '$W', 'Standup',
          julianday('2008-01-01 09:05:00') - julianday('1899-12-30'),
          julianday('2008-01-01 09:05:00') - julianday('1899-12-30'), 1);
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate)
  values ('{00000000-0000-4000-8000-00000000000C}', '$W', 'Buy milk',
          julianday('now', 'localtime', '-1 day') - julianday('1899-12-30'),
          julianday('now', 'localtime', '+1 day') - julianday('1899-12-30'));
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate)
  values ('{00000000-0000-4000-8000-00000000000D}', '$W', 'Last year',
          julianday('2001-01-01') - julianday('1899-12-30'), julianday('2001-01-02') - julianday('1899-12-30'));
-- Due today (its end date is today's 00:00, as the editor stores it): listed,
-- and first, as the list sorts by end date. Starting tomorrow, deleted, or
-- in a calendar that is not shown: not.
create temp table t (k, cal, subj, created, due, del);
insert into t values
  ('{00000000-0000-4000-8000-00000000000E}', '$W', 'Due today', '-10 days', 'start of day', 0),
  ('{00000000-0000-4000-8000-00000000000F}', '$W', 'Starts tomorrow', '+1 day', '+3 days', 0),
  ('{00000000-0000-4000-8000-000000000010}', '$W', 'Deleted today', '-1 day', 'start of day', 1),
  ('{00000000-0000-4000-8000-000000000011}', '$H', 'Hidden today', '-1 day', 'start of day', 0);
-- Malformed by a foreign program: skipped with a warning, the rest listed.
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate, Completion)
  values ('{00000000-0000-4000-8000-0000000000BB}', '$W', 'Damaged todo',
          julianday('now', 'localtime', '-1 day') - julianday('1899-12-30'),
          julianday('now', 'localtime', '+1 day') - julianday('1899-12-30'), 'lots');
insert into Schedules ("Key", CalKey, subject, starttime, endtime, alarm)
  select '{00000000-0000-4000-8000-0000000000BC}', '$W', 'Damaged appointment',
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'),
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'), 'loud';
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate, delflag)
  select k, cal, subj, julianday('now', 'localtime', created) - julianday('1899-12-30'),
         julianday('now', 'localtime', due) - julianday('1899-12-30'), del from t;
SQL
} | "$SQL" anna
summary=$(echo "secret" | "$CLI" today --account anna 2>"$ERR")
check "today warns of both malformed rows" \
    "$(grep -o 'warning: skipped the [a-z ]* row {[-0-9A-F]*}' "$ERR" | sort)" \
    "warning: skipped the appointment row {00000000-0000-4000-8000-0000000000BC}
warning: skipped the todo item row {00000000-0000-4000-8000-0000000000BB}"
first=$(head -1 <<<"$summary")
if ! [[ "$first" =~ ^(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday),\ [A-Z][a-z]+\ [0-9]{1,2},\ [0-9]{4}\ \ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]]; then
    echo "today: date line '$first'" >&2
    fail=1
fi
check "today" "$(tail -n +2 <<<"$summary")" "----Today Todo List----
Due today
Buy milk
----Today Appointments----
[9:05]Standup
[AllDay]All day today"

# A damaged data file points to the backups where BakupDir keeps them, not to
# the program folder's own DataBackup.
echo "secret" | "$CLI" account create dora >/dev/null
bak=$TILVARO_HOME/MyBackups
mkdir -p "$bak"
"$CLI" config set CUSTOM_CONFIG BakupDir "$bak/" >/dev/null
python3 - "$TILVARO_HOME/Data/dora.qvdat" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0x01
open(sys.argv[1], "wb").write(data)
PY
for cmd in agenda today; do
    args=(--account dora)
    [ "$cmd" = agenda ] && args+=(2008-02-01 2008-02-08)
    if out=$(echo "secret" | "$CLI" "$cmd" "${args[@]}" 2>&1); then
        echo "$cmd: a damaged data file was listed" >&2
        fail=1
    fi
    if ! grep -qF "Backups are kept in $bak;" <<<"$out" || grep -qF "DataBackup" <<<"$out"; then
        echo "$cmd: the damaged file's message does not name $bak: $out" >&2
        fail=1
    fi
done
exit $fail
