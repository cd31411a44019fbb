# Sourced by the whole-process benchmarks: the account anna (password
# "secret") of the issue's size, logged in automatically: COUNT appointments
# (default 10,000) spread over ten years around today (a tenth of them
# weekly series, a third with a reminder), 2,000 todo items and 2,000 notes,
# made by `tilvaro-cli import` of a generated iCalendar file with a fixed
# seed, so every run measures the same account.
#   big_account BIN WORK [COUNT]
# Needs TILVARO_HOME and friends set (home_setup of tests/e2e/lib/account.sh).
big_account() {
    local bin=$1 work=$2 count=${3:-10000}
    /usr/bin/python3 - "$count" "$work/big.ics" <<'PY'
import datetime, random, sys
random.seed(35)
count = int(sys.argv[1])
today = datetime.date.today()
first = today - datetime.timedelta(days=5 * 365)
out = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//bench//EN", "X-WR-CALNAME:Big"]
def stamp(d, h, m):
    return f"{d:%Y%m%d}T{h:02d}{m:02d}00"
for i in range(count):
    d = first + datetime.timedelta(days=random.randint(0, 3652))
    h, m = random.randint(7, 20), random.choice((0, 15, 30, 45))
    out += ["BEGIN:VEVENT", f"UID:event-{i}@example.com", "DTSTAMP:20260101T000000Z",
            "DTSTART:" + stamp(d, h, m), "DTEND:" + stamp(d, min(h + 1, 23), m),
            f"SUMMARY:Meeting {i} about the quarterly plan", "DESCRIPTION:Room B-204\\, bring the report"]
    if i % 10 == 0:
        out.append("RRULE:FREQ=WEEKLY;COUNT=20")
    if i % 3 == 0:
        out += ["BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Reminder", "TRIGGER:PT0S", "END:VALARM"]
    out.append("END:VEVENT")
for i in range(2000):
    d = first + datetime.timedelta(days=random.randint(0, 3652))
    out += ["BEGIN:VTODO", f"UID:todo-{i}@example.com", "DTSTAMP:20260101T000000Z",
            "DTSTART:" + stamp(d, 9, 0), "DUE:" + stamp(d + datetime.timedelta(days=7), 17, 0),
            f"SUMMARY:Task {i}: send the invoice", f"PRIORITY:{random.randint(1, 9)}"]
    if i % 4 == 0:
        out += ["STATUS:COMPLETED", "PERCENT-COMPLETE:100"]
    out.append("END:VTODO")
for i in range(2000):
    d = first + datetime.timedelta(days=random.randint(0, 3652))
    words = " ".join(random.choice(("the", "plan", "garden", "Wi-Fi", "call", "buy", "milk", "report"))
                     for _ in range(random.randint(20, 200)))
    out += ["BEGIN:VJOURNAL", f"UID:note-{i}@example.com", "DTSTAMP:20260101T000000Z",
            "DTSTART:" + stamp(d, 12, 0), f"SUMMARY:Note {i}", "DESCRIPTION:" + words, "END:VJOURNAL"]
out.append("END:VCALENDAR")
open(sys.argv[2], "w").write("\r\n".join(out) + "\r\n")
PY
    new_account "$bin/tilvaro-cli" anna secret auto || return 1
    printf 'secret\n' | "$bin/tilvaro-cli" import --account anna "$work/big.ics" | head -1 >&2
}
