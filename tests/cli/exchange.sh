#!/usr/bin/env bash
# tilvaro-cli import and export: a hand-written file of the rules the program
# holds is imported, and the agenda over a year is compared with an
# independent expansion of the same file (python3 icalendar + dateutil); a
# re-import updates in place; an export read back into another account gives
# the same agenda; hostile files leave the account as it was.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
export TZ=Europe/Berlin
# Debian's interpreter, which has the icalendar and dateutil packages.
PY=/usr/bin/python3
work=$TILVARO_HOME/work
mkdir -p "$work"

echo "secret" | "$CLI" account create anna >/dev/null
echo "secret" | "$CLI" account create bert >/dev/null

cat >"$work/school.ics" <<'EOF'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example School//Timetable//EN
X-WR-CALNAME:School
BEGIN:VTIMEZONE
TZID:America/New_York
BEGIN:DAYLIGHT
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
TZNAME:EDT
DTSTART:19700308T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
TZNAME:EST
DTSTART:19701101T020000
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
UID:call-ny@example.com
SUMMARY:Call with New York
DTSTART;TZID=America/New_York:20260105T090000
RRULE:FREQ=WEEKLY;UNTIL=20261231T235959Z
END:VEVENT
BEGIN:VEVENT
UID:every-third@example.com
SUMMARY:Every third day
DTSTART:20260301T073000
RRULE:FREQ=DAILY;INTERVAL=3;COUNT=40
END:VEVENT
BEGIN:VEVENT
UID:rent@example.com
SUMMARY:Rent
DTSTART:20260131T120000Z
RRULE:FREQ=MONTHLY
END:VEVENT
BEGIN:VEVENT
UID:leap@example.com
SUMMARY:Leap birthday
DTSTART;VALUE=DATE:20040229
DTEND;VALUE=DATE:20040301
RRULE:FREQ=YEARLY
END:VEVENT
BEGIN:VEVENT
UID:bday@example.com
SUMMARY:Birthday
DTSTART;VALUE=DATE:19900704
DTEND;VALUE=DATE:19900705
RRULE:FREQ=YEARLY;BYMONTH=7;BYMONTHDAY=4
END:VEVENT
BEGIN:VEVENT
UID:once@example.com
SUMMARY:Concert
DTSTART:20261024T183000Z
DTEND:20261024T210000Z
END:VEVENT
BEGIN:VEVENT
UID:mid-autumn@example.com
SUMMARY:Mid-Autumn
DTSTART;VALUE=DATE:20260925
RRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=8;BYMONTHDAY=15
END:VEVENT
BEGIN:VEVENT
UID:swim@example.com
SUMMARY:Swimming
DTSTART:20260105T180000
DTEND:20260105T190000
RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20261015T235959
EXDATE:20260115T180000
END:VEVENT
BEGIN:VEVENT
UID:swim@example.com
SUMMARY:Swimming (moved)
RECURRENCE-ID:20260202T180000
DTSTART:20260203T200000
DTEND:20260203T210000
END:VEVENT
BEGIN:VEVENT
UID:book-club@example.com
SUMMARY:Book club
DTSTART:20260113T190000
RRULE:FREQ=MONTHLY;BYDAY=2TU
END:VEVENT
BEGIN:VEVENT
UID:payday@example.com
SUMMARY:Payday
DTSTART:20260130T080000
RRULE:FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1
END:VEVENT
BEGIN:VEVENT
UID:course@example.com
SUMMARY:Course
DTSTART:20260303T170000
RRULE:FREQ=WEEKLY;BYDAY=TU,SA;COUNT=15
END:VEVENT
BEGIN:VTODO
UID:todo@example.com
SUMMARY:Hand in essay
DUE:20260315T170000
STATUS:COMPLETED
COMPLETED:20260314T100000Z
END:VTODO
END:VCALENDAR
EOF
sed -i 's/$/\r/' "$work/school.ics"

imp() { echo "secret" | "$CLI" import --account "$@"; }
agenda() { echo "secret" | "$CLI" agenda --account "$1" --sorted 2026-01-01 2026-12-31 | cut -f1,2,7 | sort; }

out=$(imp anna "$work/school.ics")
check "the summary" "$(head -2 <<<"$out")" "Read 13 items from $work/school.ics: 13 added, 0 updated, 0 skipped, 2 changed
New items are in the calendar \"School\""
check "COUNT is said to be held as an end date" "$(grep -c 'COUNT' <<<"$out" || true)" "0"

# The Gregorian series, expanded independently and put into local time.
expected=$("$PY" - "$work/school.ics" <<'EOF'
import sys, datetime
from zoneinfo import ZoneInfo
import icalendar
from dateutil.rrule import rrulestr, rruleset
local = ZoneInfo("Europe/Berlin")
first, last = datetime.datetime(2026, 1, 1), datetime.datetime(2026, 12, 31, 23, 59, 59)
cal = icalendar.Calendar.from_ical(open(sys.argv[1], "rb").read())
lines = []
def start_of(prop):
    raw = prop.to_ical().decode()
    if prop.params.get("VALUE") == "DATE":
        return datetime.datetime.strptime(raw, "%Y%m%d")
    if raw.endswith("Z"):
        return datetime.datetime.strptime(raw, "%Y%m%dT%H%M%SZ").replace(tzinfo=datetime.timezone.utc)
    if "TZID" in prop.params:
        return datetime.datetime.strptime(raw, "%Y%m%dT%H%M%S").replace(tzinfo=ZoneInfo(prop.params["TZID"]))
    return datetime.datetime.strptime(raw, "%Y%m%dT%H%M%S")
# A changed occurrence replaces the one of its series at its RECURRENCE-ID.
changed = {}
for ev in cal.walk("VEVENT"):
    if "RECURRENCE-ID" in ev:
        changed.setdefault(str(ev["UID"]), []).append(start_of(ev["RECURRENCE-ID"]))
for ev in cal.walk("VEVENT"):
    prop = ev["DTSTART"]
    raw = prop.to_ical().decode()
    all_day = prop.params.get("VALUE") == "DATE"
    if all_day:
        start = datetime.datetime.strptime(raw, "%Y%m%d")
    elif raw.endswith("Z"):
        start = datetime.datetime.strptime(raw, "%Y%m%dT%H%M%SZ").replace(tzinfo=datetime.timezone.utc)
    elif "TZID" in prop.params:
        start = datetime.datetime.strptime(raw, "%Y%m%dT%H%M%S").replace(tzinfo=ZoneInfo(prop.params["TZID"]))
    else:
        start = datetime.datetime.strptime(raw, "%Y%m%dT%H%M%S")
    rule = ev.get("RRULE")
    if rule is not None and "RSCALE" in rule:
        continue  # the lunar one is checked against the program's table below
    if rule is None or "RECURRENCE-ID" in ev:
        times = [start]
    else:
        text = rule.to_ical().decode()
        lo, hi = first - datetime.timedelta(days=2), last + datetime.timedelta(days=2)
        if start.tzinfo is not None:
            lo, hi = lo.replace(tzinfo=local), hi.replace(tzinfo=local)
        rules = rruleset()
        rules.rrule(rrulestr(text, dtstart=start))
        exdates = ev.get("EXDATE", [])
        for ex in exdates if isinstance(exdates, list) else [exdates]:
            for d in ex.dts:
                rules.exdate(d.dt)
        for rid in changed.get(str(ev["UID"]), []):
            rules.exdate(rid)
        times = rules.between(lo, hi, inc=True)
    for t in times:
        if t.tzinfo is not None:
            t = t.astimezone(local).replace(tzinfo=None)
        if first <= t <= last:
            lines.append(f"{t:%Y-%m-%d %H:%M:%S}\t{int(all_day)}\t{ev['SUMMARY']}")
lines.append("2026-09-25 00:00:00\t1\tMid-Autumn")
print("\n".join(sorted(lines)))
EOF
)
# The program keeps one local time of day per series: a series of another
# zone lies an hour off here where the zones change to summer time on other
# days. Both are said; their dates still agree, all other times too.
zoned='Call with New York|Rent'
same_zone() { grep -Ev "$zoned" <<<"$1"; }
dates() { cut -c1-10,20- <<<"$1"; }
got=$(agenda anna)
check "occurrences over 2026 against an independent expansion" "$(same_zone "$got")" "$(same_zone "$expected")"
check "the dates of the zoned series too" "$(dates "$got")" "$(dates "$expected")"
check "the zoned series are said" "$(grep -c 'the program.s series stay at' <<<"$out")" "2"
check "the zone is named" "$(grep -c 'changed: appointment "Call with New York": its times follow the zone "America/New_York"' <<<"$out")" "1"
check "the expansion is not empty" "$(( $(wc -l <<<"$expected") > 100 ))" "1"
check "the count-ended series" "$(grep -c $'\tCourse$' <<<"$got")" "15"
check "the moved occurrence, once" "$(grep -E 'Swimming' <<<"$got" | grep -E '^2026-0(1-15|2-02|2-03)')" \
    "2026-02-03 20:00:00	0	Swimming (moved)"

# The same file again: updated in place, no second calendar.
out=$(imp anna "$work/school.ics")
check "a re-import updates" "$(head -1 <<<"$out")" "Read 13 items from $work/school.ics: 0 added, 13 updated, 0 skipped, 2 changed"
check "no second calendar" "$(echo secret | "$CLI" calendars --account anna | cut -f3 | sort | tr '\n' ,)" "Personal,School,"
check "the agenda is unchanged" "$(agenda anna)" "$got"

# Ours -> file -> another account: the same agenda.
echo "secret" | "$CLI" export --account anna - >"$work/out.ics" 2>"$work/export.err"
check "the export's summary goes to stderr with - " "$(cat "$work/export.err")" \
    "Wrote 12 appointments, 1 todo items and 0 notes to standard output; 0 skipped"
check "the zone is the machine's" "$(grep -c 'DTSTART;TZID=Europe/Berlin:' "$work/out.ics")" "10"
check "the moved occurrence goes out as a change of its series" \
    "$(grep -c 'RECURRENCE-ID;TZID=Europe/Berlin:20260202T180000' "$work/out.ics")" "1"
imp bert "$work/out.ics" >/dev/null
check "the round trip's agenda" "$(agenda bert)" "$got"
echo "secret" | "$CLI" export --account anna --calendar School "$work/school-out.ics" >/dev/null
check "one calendar exported" "$(grep -c 'BEGIN:VEVENT' "$work/school-out.ics")" "12"
status=0
echo "secret" | "$CLI" export --account anna --calendar Nope "$work/x.ics" 2>/dev/null || status=$?
check "an unknown calendar is refused" "$status:$([ -e "$work/x.ics" ] && echo written || echo none)" "1:none"

# Lunar series as their dates, for programs without RSCALE; our import reads
# them back as the lunar series.
echo "secret" | "$CLI" account create carl >/dev/null
echo "secret" | "$CLI" export --account anna --lunar-dates "$work/dates.ics" >/dev/null
check "no RSCALE in the dates form" "$(grep -c 'RSCALE' "$work/dates.ics" || true)" "0"
check "the Mid-Autumn festival of 2027 to 2030" \
    "$(grep -oE 'RDATE;VALUE=DATE:20(27|28|29|30)[0-9]{4}' "$work/dates.ics" | tr '\n' ' ')" \
    "RDATE;VALUE=DATE:20270915 RDATE;VALUE=DATE:20281003 RDATE;VALUE=DATE:20290922 RDATE;VALUE=DATE:20300912 "
imp carl "$work/dates.ics" >/dev/null
check "read back as the lunar series" "$(echo "secret" | "$CLI" agenda --account carl 2030-01-01 2030-12-31 | grep Mid-Autumn | cut -f1)" \
    "2030-09-12 00:00:00"

# While the program holds the account (its lock), nothing is written.
status=0
err=$(flock "$TILVARO_HOME/Data/.carl.qvdat.lock" sh -c "echo secret | '$CLI' import --account carl '$work/school.ics'" 2>&1 >/dev/null) || status=$?
check "an account in use: status" "$status" "1"
check "an account in use: reason" "$err" "tilvaro-cli: the account's data file is in use (is the program running?); nothing was imported"
check "an account in use: unchanged" "$(echo "secret" | "$CLI" calendars --account carl | cut -f3 | sort | tr '\n' ,)" "Personal,dates,"

# Hostile files: a reason, exit status 1, nothing stored.
before=$(echo "secret" | "$CLI" calendars --account bert; agenda bert)
printf 'not a calendar\n' >"$work/letter.ics"
head -c 900 "$work/school.ics" >"$work/cut.ics"
{ printf 'BEGIN:VCALENDAR\r\nX-A:'; head -c $((10 << 20)) /dev/zero | tr '\0' a; printf '\r\nEND:VCALENDAR\r\n'; } >"$work/huge.ics"
while IFS='|' read -r file reason; do
    status=0
    err=$(imp bert "$work/$file" 2>&1 >/dev/null) || status=$?
    check "$file: status" "$status" "1"
    check "$file: reason" "$(grep -c -- "$reason" <<<"$err" || true)" "1"
    check "$file: nothing imported" "$(echo "secret" | "$CLI" calendars --account bert; agenda bert)" "$before"
done <<'CASES'
letter.ics|not an iCalendar file: it does not begin with BEGIN:VCALENDAR; nothing was imported
cut.ics|cut short
huge.ics|longer than 1 MiB
missing.ics|there is no file
CASES

exit $fail
