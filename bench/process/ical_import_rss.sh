#!/usr/bin/env bash
# Peak resident memory of one whole `tilvaro-cli import` of an iCalendar file
# of COUNT events (default 100,000; a tenth weekly series, a third with a
# reminder, each with a description and a category) into a new account:
# prints the file's size, the import's summary line and /usr/bin/time's
# maximum resident set size and wall time.
#   bench/process/ical_import_rss.sh BUILD_DIR [COUNT]
set -euo pipefail
BIN=$(cd "$1" && pwd)
COUNT=${2:-100000}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TILVARO_HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/xdg" TZ=Europe/Berlin
mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME"
/usr/bin/python3 - "$COUNT" "$WORK/big.ics" <<'PY'
import random, sys
random.seed(7)
out = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//bench//EN", "X-WR-CALNAME:Big"]
for i in range(int(sys.argv[1])):
    d = random.randint(0, 540)
    m, dd = 1 + d // 45 % 12, 1 + d % 28
    out += ["BEGIN:VEVENT", f"UID:event-{i}@example.com", "DTSTAMP:20260101T000000Z",
            f"DTSTART:2026{m:02d}{dd:02d}T{random.randint(0, 23):02d}{random.randint(0, 59):02d}00",
            f"DTEND:2026{m:02d}{dd:02d}T235900", f"SUMMARY:Meeting {i}",
            "DESCRIPTION:Room B-204\\, bring the report", "CATEGORIES:Work"]
    if i % 10 == 0:
        out.append("RRULE:FREQ=WEEKLY")
    if i % 3 == 0:
        out += ["BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Reminder", "TRIGGER:PT0S", "END:VALARM"]
    out.append("END:VEVENT")
out.append("END:VCALENDAR")
open(sys.argv[2], "w").write("\r\n".join(out) + "\r\n")
PY
echo "file: $(stat -c %s "$WORK/big.ics") bytes"
printf 'secret\n' | "$BIN/tilvaro-cli" account create bench >/dev/null
printf 'secret\n' | /usr/bin/time -v "$BIN/tilvaro-cli" import --account bench "$WORK/big.ics" \
    2>"$WORK/time.txt" | head -1
grep -E 'Maximum resident set size|Elapsed' "$WORK/time.txt"
