#!/usr/bin/env bash
# Our export read by other programs: an account of timed and all-day items,
# daily (with a step), weekly, monthly and yearly series with and without
# ends, the richer repeats (every two weeks on Monday and Thursday until a
# date, with one date left out and one moved; the second Tuesday and the last
# Friday of the month; a series ended by a count), and lunar series (yearly,
# and monthly with an end) in the dates form,
# is exported; khal and calcurse import the file, and the occurrences they
# list over 2026 are compared with `tilvaro-cli agenda` over the same year.
# An independent expansion of the file (python3 icalendar + dateutil, RRULE
# and RDATE) is compared as well.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
export TZ=Europe/Berlin
PY=/usr/bin/python3
for tool in khal calcurse; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
work=$TILVARO_HOME/work
# The other programs keep their configuration and caches in a home of the
# test's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$work" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

echo "secret" | "$CLI" account create anna >/dev/null
F='{AAAAAAAA-0000-4000-8000-000000000001}'
# Lunar series lie at 00:00 in the agenda whatever their start's time of day,
# and the dates form writes that time: they are all-day here.
{
    echo "secret"
    cat <<SQL
delete from Cals;
insert into Cals (CalKey, CalName, Show) values ('$F', 'Family', 1);
create temp table a (k, subj, st, rt, jump, allday, style, rang);
insert into a values
  ('{00000000-0000-4000-8000-000000000001}', 'Dentist',     '2026-03-10 09:30:00', 0,  null, 0, 0, null),
  ('{00000000-0000-4000-8000-000000000002}', 'Holiday',     '2026-07-01 00:00:00', 0,  null, 1, 0, null),
  ('{00000000-0000-4000-8000-000000000003}', 'Pills',       '2026-01-31 08:00:00', 1,  2,    0, 0, '2026-03-15 23:59:59'),
  ('{00000000-0000-4000-8000-000000000004}', 'Choir',       '2026-03-02 19:00:00', 2,  null, 0, 0, '2026-06-30 23:59:59'),
  ('{00000000-0000-4000-8000-000000000005}', 'Rent',        '2026-01-31 12:00:00', 3,  null, 0, 0, '2026-11-30 23:59:59'),
  ('{00000000-0000-4000-8000-000000000006}', 'Anniversary', '2020-05-20 18:00:00', 4,  null, 0, 0, '2030-12-31 23:59:59'),
  ('{00000000-0000-4000-8000-000000000007}', 'Birthday',    '1990-07-04 00:00:00', 4,  null, 1, 0, null),
  ('{00000000-0000-4000-8000-000000000008}', 'Bins',        '2026-01-05 00:00:00', 2,  null, 1, 0, '2026-02-28 23:59:59'),
  ('{00000000-0000-4000-8000-000000000009}', 'Mid-Autumn',  '2026-08-15 00:00:00', 4,  null, 1, 1, null),
  ('{00000000-0000-4000-8000-000000000010}', 'Lunar first', '2026-01-01 00:00:00', 13, null, 1, 1, '2026-12-31 23:59:59');
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, recurrenceJump, AllDayEvent,
                       alarm, BeforeStyle, recurrenceRang, delflag)
  select k, '$F', subj, julianday(st) - julianday('1899-12-30'), julianday(st) - julianday('1899-12-30'), rt, jump,
         allday, 0, style, julianday(rang) - julianday('1899-12-30'), 0 from a;
create temp table r (k, subj, st, en, rt, every, days, week, cnt, rang, ex, series, sdate);
insert into r values
  ('{00000000-0000-4000-8000-000000000011}', 'Swimming', '2026-01-05 18:00:00', '2026-01-05 19:00:00', 2, 2, 9,
   null, null, '2026-10-15 23:59:59', '2026-01-22,2026-02-02', null, null),
  ('{00000000-0000-4000-8000-000000000012}', 'Swimming (moved)', '2026-02-03 20:00:00', '2026-02-03 21:00:00', 0,
   null, null, null, null, null, null, '{00000000-0000-4000-8000-000000000011}', '2026-02-02 18:00:00'),
  ('{00000000-0000-4000-8000-000000000013}', 'Book club', '2026-01-13 19:00:00', '2026-01-13 19:00:00', 3, null,
   null, 2, null, null, null, null, null),
  ('{00000000-0000-4000-8000-000000000014}', 'Payday', '2026-01-30 08:00:00', '2026-01-30 08:00:00', 3, null, null,
   -1, null, null, null, null, null),
  ('{00000000-0000-4000-8000-000000000015}', 'Course', '2026-03-03 17:00:00', '2026-03-03 17:00:00', 2, null, 34,
   null, 15, null, null, null, null);
insert into Schedules ("Key", CalKey, subject, starttime, endtime, recurrenceType, AllDayEvent, alarm, BeforeStyle,
                       recurrenceRang, RepeatEvery, RepeatDays, RepeatWeek, RepeatCount, ExDates, SeriesKey,
                       SeriesDate, delflag)
  select k, '$F', subj, julianday(st) - julianday('1899-12-30'), julianday(en) - julianday('1899-12-30'), rt, 0, 0,
         0, julianday(rang) - julianday('1899-12-30'), every, days, week, cnt, ex, series,
         julianday(sdate) - julianday('1899-12-30'), 0 from r;
SQL
} | "$SQL" anna

out=$(echo "secret" | "$CLI" export --account anna --lunar-dates "$work/family.ics")
check "the export" "$out" "Wrote 15 appointments, 0 todo items and 0 notes to $work/family.ics; 0 skipped"

# One line an occurrence: "YYYY-MM-DD HH:MM|subject", all-day ones without
# the time; sorted bytewise.
ours=$(echo "secret" | "$CLI" agenda --account anna --sorted 2026-01-01 2026-12-31 |
    awk -F'\t' '{ if ($2 == "1") print substr($1, 1, 10) "|" $7; else print substr($1, 1, 16) "|" $7 }' |
    LC_ALL=C sort)
check "the agenda is not empty" "$(( $(wc -l <<<"$ours") > 60 ))" "1"
check "the lunar monthly series in 2026 (正月 to 十一月初一)" "$(grep -c 'Lunar first' <<<"$ours")" "11"
check "the Mid-Autumn festival of 2026" "$(grep 'Mid-Autumn' <<<"$ours")" "2026-09-25|Mid-Autumn"
check "the count-ended series" "$(grep -c '|Course$' <<<"$ours")" "15"
check "the excluded and the moved dates" "$(grep -E '^2026-0(1-22|2-02|2-03)' <<<"$ours" | grep Swimming)" \
    "2026-02-03 20:00|Swimming (moved)"

# khal: a calendar folder (vdir) of its own; the import writes one file an
# event into it. Nothing on 31 December, whose inclusion the two programs'
# ranges might read differently.
mkdir -p "$work/khal"
cat >"$work/khal.conf" <<EOF
[calendars]
[[family]]
path = $work/khal
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Europe/Berlin
default_timezone = Europe/Berlin
[sqlite]
path = $work/khal.db
EOF
khal -c "$work/khal.conf" import --batch -a family "$work/family.ics" >/dev/null
# One file a UID: the moved occurrence goes with its series.
check "khal keeps every event" "$(find "$work/khal" -name '*.ics' | wc -l)" "14"
khal_list=$(khal -c "$work/khal.conf" list --format '{start}|{title}' --day-format '' 2026-01-01 2026-12-31 |
    LC_ALL=C sort)
check "khal lists the same occurrences over 2026" "$khal_list" "$ours"

# calcurse: its own data folder. It reads RRULEs with their ends and steps,
# but of an RDATE list only DTSTART (calcurse 4.7 has no RDATE): the lunar
# series are compared on their first date alone.
calcurse -D "$work/calcurse" -i "$work/family.ics" >/dev/null
cc_list=$(calcurse -D "$work/calcurse" --input-datefmt 4 --output-datefmt '%Y-%m-%d' -Q \
    --from 2026-01-01 --to 2026-12-31 --format-apt ' %(start:%H:%M)|%m\n' \
    --format-recur-apt ' %(start:%H:%M)|%m\n' --format-event ' |%m\n' --format-recur-event ' |%m\n' |
    awk '/^[0-9-]+:$/ { d = substr($0, 1, 10); next }
         /^ / { split(substr($0, 2), p, "|"); if (p[1] == "") print d "|" p[2]; else print d " " p[1] "|" p[2] }' |
    LC_ALL=C sort)
gregorian() { grep -v 'Lunar first' <<<"$1"; }
# calcurse 4.7 reads a changed occurrence (RECURRENCE-ID) as an event of its
# own and keeps its series' date as well: that one date is taken out.
check "calcurse shows the moved occurrence's old date too" "$(grep -c '^2026-02-02 18:00|Swimming$' <<<"$cc_list")" "1"
cc_list=$(grep -v '^2026-02-02 18:00|Swimming$' <<<"$cc_list")
check "calcurse lists the same Gregorian occurrences over 2026" "$(gregorian "$cc_list")" "$(gregorian "$ours")"
check "calcurse has the lunar monthly series' first date" "$(grep 'Lunar first' <<<"$cc_list")" \
    "$(grep -m1 'Lunar first' <<<"$ours")"

# python3 icalendar + dateutil: RRULE and RDATE of each event expanded on
# their own, in local time.
expanded=$("$PY" - "$work/family.ics" <<'EOF'
import sys, datetime
from zoneinfo import ZoneInfo
import icalendar
from dateutil.rrule import rrulestr, rruleset
local = ZoneInfo("Europe/Berlin")
first, last = datetime.datetime(2026, 1, 1), datetime.datetime(2026, 12, 31, 23, 59, 59)
cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
lines = []
def zoned(prop, t):
    # icalendar hands out pytz zones, whose offsets dateutil does not move
    # across a change to summer time: the zone is taken by its name.
    tzid = prop.params.get("TZID")
    return t.replace(tzinfo=ZoneInfo(tzid)) if tzid else t
# A changed occurrence replaces the one of its series at its RECURRENCE-ID.
changed = {}
for ev in cal.walk("VEVENT"):
    if "RECURRENCE-ID" in ev:
        changed.setdefault(str(ev["UID"]), []).append(zoned(ev["RECURRENCE-ID"], ev.decoded("RECURRENCE-ID")))
for ev in cal.walk("VEVENT"):
    start = ev.decoded("DTSTART")
    all_day = not isinstance(start, datetime.datetime)
    if all_day:
        start = datetime.datetime(start.year, start.month, start.day)
    else:
        start = zoned(ev["DTSTART"], start)
    rules = rruleset()
    rules.rdate(start)
    if "RRULE" in ev:
        rules.rrule(rrulestr(ev["RRULE"].to_ical().decode(), dtstart=start))
        exdates = ev.get("EXDATE", [])
        for prop in exdates if isinstance(exdates, list) else [exdates]:
            for d in prop.dts:
                t = d.dt
                rules.exdate(datetime.datetime(t.year, t.month, t.day) if all_day else zoned(prop, t))
        for rid in changed.get(str(ev["UID"]), []):
            rules.exdate(rid)
    rdates = ev.get("RDATE", [])
    for prop in rdates if isinstance(rdates, list) else [rdates]:
        for d in prop.dts:
            t = d.dt
            rules.rdate(datetime.datetime(t.year, t.month, t.day) if all_day else zoned(prop, t))
    lo, hi = (first, last) if all_day else (first.replace(tzinfo=local), last.replace(tzinfo=local))
    for t in rules.between(lo, hi, inc=True):
        if all_day:
            lines.append(f"{t:%Y-%m-%d}|{ev['SUMMARY']}")
        else:
            lines.append(f"{t.astimezone(local):%Y-%m-%d %H:%M}|{ev['SUMMARY']}")
print("\n".join(lines))
EOF
)
check "an independent expansion of the file over 2026" "$(LC_ALL=C sort <<<"$expanded")" "$ours"

exit $fail
