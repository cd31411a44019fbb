#!/usr/bin/env bash
# Texts with tabs and line breaks (left by a foreign program or an import)
# print as one field of one line in agenda, today and calendars, so that a
# script reading the lines gets one record per line; UTF-8 stays intact.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

echo "secret" | "$CLI" account create anna >/dev/null
W='{AAAAAAAA-0000-4000-8000-000000000001}'
K='{00000000-0000-4000-8000-000000000001}'
{
    echo "secret"
    cat <<SQL
insert into Cals (CalKey, CalName, Show) values ('$W', 'Wörk' || char(9) || '日本', 1);
insert into Schedules ("Key", CalKey, subject, starttime, endtime, AllDayEvent)
  select '$K', '$W', 'Line one' || char(10) || 'line two' || char(9) || 'über' || char(13, 10) || 'end',
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'),
         julianday('now', 'localtime', 'start of day') - julianday('1899-12-30'), 1;
insert into todolist ("Key", CalKey, Subject, CreationDate, CompletionDate)
  values ('{00000000-0000-4000-8000-000000000002}', '$W', 'Buy' || char(13, 10) || 'milk 牛奶',
          julianday('now', 'localtime', '-1 day') - julianday('1899-12-30'),
          julianday('now', 'localtime', '+1 day') - julianday('1899-12-30'));
SQL
} | "$SQL" anna

today=$(date +%F)
check "agenda" "$(echo "secret" | "$CLI" agenda --account anna "$today" "$today")" \
    "$today 00:00:00${T}1${T}0${T}${K}${T}${T}Wörk 日本${T}Line one line two über  end"
check "today" "$(echo "secret" | "$CLI" today --account anna | tail -n +2)" "----Today Todo List----
Buy  milk 牛奶
----Today Appointments----
[AllDay]Line one line two über  end"
check "calendars" "$(echo "secret" | "$CLI" calendars --account anna | tail -n 1)" "${W}${T}shown${T}Wörk 日本"
exit $fail
