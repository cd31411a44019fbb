#!/usr/bin/env bash
# Reminders of the running program under its own Xvfb, against the real clock:
# a todo item whose reminder was due yesterday opens its reminder window at
# start; an appointment due at the coming minute opens its window at that
# minute and not before; the process stopped (SIGSTOP) over the minute of a
# second appointment and continued (SIGCONT) opens that one right after.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox
SQL="$BIN/tools/tilvaro_account_sql"
[ -x "$SQL" ] || die "no executable $SQL"

home_setup "$WORK"
# No desktop notifications from here into the desktop the test runs from.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
new_account "$CLI" rosa 'pw 3' auto || die "account create"

# The minutes of the two appointments: the first far enough ahead for the
# program to have started, the second one minute later.
start=$(date +%s)
first=$(((start + 30 + 59) / 60 * 60))
second=$((first + 60))
stamp() { date -d "@$1" '+%Y-%m-%d %H:%M:%S'; }
yesterday=$(date -d 'yesterday' '+%Y-%m-%d 08:00:00')

# Serials as the data file keeps date-times: days since 1899-12-30, local time.
{
    echo 'pw 3'
    cat <<SQL
update Cals set Show=1;
create temp table t (k, subj, at);
insert into t values ('{00000000-0000-4000-8000-0000000000A1}', 'Coming minute', '$(stamp "$first")'),
                     ('{00000000-0000-4000-8000-0000000000A2}', 'Stopped over', '$(stamp "$second")');
insert into Schedules ("Key", CalKey, subject, starttime, endtime, alarm, recurrenceType, BeforeStyle, delflag)
  select k, (select CalKey from Cals limit 1), subj, julianday(at) - julianday('1899-12-30'),
         julianday(at) - julianday('1899-12-30'), 1, 0, 0, 0 from t;
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate, Complete, Completion, Priority,
                      Alarm, AlarmDate, delflag)
  values ('{00000000-0000-4000-8000-0000000000B1}', (select CalKey from Cals limit 1), 'Overdue since yesterday',
          julianday('$yesterday') - julianday('1899-12-30') - 1, julianday('$yesterday') - julianday('1899-12-30') + 3,
          0, 10, 2, 1, julianday('$yesterday') - julianday('1899-12-30'), 0);
SQL
} | "$SQL" rosa || die "could not add the items"

xvfb_desktop "$WORK" || die "Xvfb did not start"

count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

"$PROGRAM" >"$WORK/program.log" 2>&1 &
APP_PID=$!
wait_window '^Tilvaro - rosa$' >/dev/null || die "the main window did not appear"
shown=$(date +%s)

# 1. The todo reminder of yesterday, at start.
wait_window '^Reminder - Todo-Item$' >/dev/null || die "the overdue todo item's reminder did not open"
[ $(($(date +%s) - shown)) -le 10 ] || die "the overdue todo reminder took more than 10 s after start"
[ "$(count 'Reminder - Appointment')" -eq 0 ] || die "an appointment reminded before its minute"

# 2. The appointment of the coming minute: not before it, and at it.
[ "$(date +%s)" -lt "$first" ] || die "the program took too long to start for the test's timing"
while [ "$(count 'Reminder - Appointment')" -eq 0 ]; do
    kill -0 "$APP_PID" 2>/dev/null || die "the program ended"
    [ "$(date +%s)" -le $((first + 15)) ] || die "no reminder at $(stamp "$first")"
    sleep 0.2
done
seen=$(date +%s)
[ "$seen" -ge "$first" ] || die "the reminder opened at $(stamp "$seen"), before its minute $(stamp "$first")"
echo "first appointment: due $(stamp "$first"), opened $(stamp "$seen")"

# 3. Stopped over the second appointment's minute, continued after it.
kill -STOP "$APP_PID"
while [ "$(date +%s)" -lt $((second + 5)) ]; do sleep 0.5; done
n=$(count 'Reminder - Appointment')
[ "$n" -eq 1 ] || die "$n reminder windows of appointments after the stop, not 1"
continued=$(date +%s)
kill -CONT "$APP_PID"
while [ "$(count 'Reminder - Appointment')" -lt 2 ]; do
    kill -0 "$APP_PID" 2>/dev/null || die "the program ended"
    [ "$(date +%s)" -le $((continued + 10)) ] || die "the missed reminder did not open after SIGCONT"
    sleep 0.2
done
echo "second appointment: due $(stamp "$second"), stopped over it, opened $(($(date +%s) - continued)) s after SIGCONT"
[ "$(count 'Reminder - Appointment')" -eq 2 ] || die "more than one window for the missed minute"

end_program || die "exit status $END_STATUS after SIGTERM"
echo "reminders.sh: ok"
