#!/usr/bin/env bash
# tilvaro-cli search against an account of generated items with known needles,
# each result compared with an independent reading of the data file (the
# file decrypted by read_datafile.c, searched in Python).
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
SRC=${TILVARO_SRC:?}
work=$TILVARO_HOME/work
mkdir -p "$work"

echo "secret" | "$CLI" account create anna >/dev/null

# Two shown calendars and a hidden one; 400 appointments, 200 todo items and
# 200 notes of random words, with needles in some of them (mixed case, other
# scripts, the characters LIKE would take as patterns), and deleted rows.
python3 - "$work/items.sql" <<'EOF'
import random, struct, sys, zlib
rng = random.Random(4711)
W, P, H = ("{AAAAAAAA-0000-4000-8000-000000000001}", "{CCCCCCCC-0000-4000-8000-000000000003}",
           "{BBBBBBBB-0000-4000-8000-000000000002}")
words = ["meeting", "call", "Anna", "budget", "review", "dentist", "Müller", "σοφία", "Привет", "中秋节",
         "100%", "a_b", 'say "hi"', "Wi-Fi", "garden", "paint", "ROUTER", "straße"]
def text(lo, hi):
    return " ".join(rng.choice(words) for _ in range(rng.randint(lo, hi)))
def q(s):
    return "'" + s.replace("'", "''") + "'"
def serial(day, secs):
    # 2026-01-01 is day 46023 after 1899-12-30.
    return 46023 + day + secs / 86400.0
def note_value(t):
    form = "".join(l + "\r\n" for l in t.split("\n")).encode("utf-8")
    return "x'" + (struct.pack("<i", len(form)) + zlib.compress(form)).hex() + "'"
out = ["delete from Cals;",
       f"insert into Cals (CalKey, CalName, Show) values ('{W}', 'Work', 1);",
       f"insert into Cals (CalKey, CalName, Show) values ('{P}', 'Private', 1);",
       f"insert into Cals (CalKey, CalName, Show) values ('{H}', 'Hidden', 0);"]
n = 0
def key():
    global n
    n += 1
    return "{00000000-0000-4000-8000-%012d}" % n
for i in range(400):
    st = serial(rng.randint(0, 700), rng.randint(0, 86399))
    out.append("insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, delflag) values "
               f"({q(key())}, {q(rng.choice([W, W, P, H]))}, {q(text(1, 4))}, {q(text(0, 12))}, {st}, {st}, "
               f"{int(rng.random() < 0.1)});")
for i in range(200):
    cr = serial(rng.randint(0, 700), rng.randint(0, 86399))
    out.append("insert into todolist (\"Key\", CalKey, Subject, Notes, CreationDate, CompletionDate, delflag) "
               f"values ({q(key())}, {q(rng.choice([W, P, H]))}, {q(text(1, 4))}, {q(text(0, 12))}, {cr}, "
               f"{cr}, {int(rng.random() < 0.1)});")
for i in range(200):
    d = serial(rng.randint(0, 700), rng.randint(0, 86399))
    body = text(5, 40) + "\n" + text(0, 20)
    out.append("insert into notes (\"key\", CalKey, sub, \"date\", note, delflag) values "
               f"({q(key())}, {q(rng.choice([W, P, H]))}, {q(text(1, 3))}, {d}, {note_value(body)}, "
               f"{int(rng.random() < 0.1)});")
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF
{ echo "secret"; cat "$work/items.sql"; } | "$SQL" anna

CC=${CC:-cc}
"$CC" -O1 -o "$work/read_datafile" "$SRC/tests/cli/read_datafile.c" -lcrypto
read -r _ digest < <(python3 "$SRC/tests/cli/lib/check_values.py" anna secret)
"$work/read_datafile" "$TILVARO_HOME/Data/anna.qvdat" "bluemarsh41537260:$digest" "$work/anna.db"

# expected KIND KEYWORD: what the search must print, read from the decrypted
# file: subjects and notes without regard to case (Unicode folding), note
# texts and dates as typed, the shown calendars only, in the list's order.
expected() {
    python3 - "$work/anna.db" "$1" "$2" <<'EOF'
import datetime, sqlite3, struct, sys, unicodedata, zlib
db = sqlite3.connect(sys.argv[1])
kind, keyword = sys.argv[2], sys.argv[3].strip()
fold = lambda s: unicodedata.normalize("NFKC", unicodedata.normalize("NFKC", s or "").casefold())
names = dict(db.execute("select CalKey, CalName from Cals where delflag=0"))
shown = [k for (k,) in db.execute("select CalKey from Cals where delflag=0 and Show=1")]
def stamp(serial):
    t = datetime.datetime(1899, 12, 30) + datetime.timedelta(seconds=round(serial * 86400))
    return t.strftime("%Y-%m-%d %H:%M:%S")
marks = ",".join("?" * len(shown))
lines = []
if kind in ("appointments", "all"):
    for st, cal, subj, notes in db.execute(f"select starttime, CalKey, subject, Notes from Schedules where "
                                           f"delflag=0 and CalKey in ({marks}) order by starttime, CalKey, rowid", shown):
        if fold(keyword) in fold(subj) or fold(keyword) in fold(notes):
            lines.append(f"{stamp(st)}\tappointment\t{names[cal]}\t{subj}")
if kind in ("todo", "all"):
    for cr, cal, subj, notes in db.execute(f"select CreationDate, CalKey, Subject, Notes from todolist where "
                                           f"delflag=0 and CalKey in ({marks}) order by CreationDate, CalKey, rowid", shown):
        if fold(keyword) in fold(subj) or fold(keyword) in fold(notes):
            lines.append(f"{stamp(cr)}\ttodo\t{names[cal]}\t{subj}")
if kind in ("notes", "all"):
    for d, cal, sub, value in db.execute(f"select \"date\", CalKey, sub, note from notes where delflag=0 and "
                                         f"CalKey in ({marks}) order by \"date\", sub, CalKey, rowid", shown):
        (length,) = struct.unpack("<i", value[:4])
        body = zlib.decompress(value[4:]).decode("utf-8")
        assert len(body.encode("utf-8")) == length
        if keyword in body or keyword in stamp(d):
            lines.append(f"{stamp(d)}\tnote\t{names[cal]}\t{sub}")
print("\n".join(lines))
EOF
}

search() { echo "secret" | "$CLI" search --account anna "$@"; }

# KIND|KEYWORD|how many lines the independent reading finds (some or none),
# so that a reading that finds nothing cannot pass for agreement.
while IFS='|' read -r kind keyword many; do
    status=0
    got=$(search --kind "$kind" -- "$keyword") || status=$?
    want=$(expected "$kind" "$keyword")
    check "search --kind $kind '$keyword'" "$got" "$want"
    [ -n "$want" ] && wstatus=0 && found=some || { wstatus=1; found=none; }
    check "status of search --kind $kind '$keyword'" "$status" "$wstatus"
    check "lines of search --kind $kind '$keyword'" "$found" "$many"
done <<'CASES'
appointments|dentist|some
appointments|DENTIST|some
appointments|müller|some
appointments|MÜLLER|some
appointments|ΣΟΦΊΑ|some
appointments|пРИВЕТ|some
appointments|秋|some
appointments|%|some
appointments|_|some
appointments|"|some
appointments|router|some
appointments|  budget  review  |none
appointments|  budget |some
todo|STRASSE|some
todo|say "hi"|some
todo|a_b|some
notes|Wi-Fi|some
notes|wi-fi|none
notes|Müller|some
notes|2026-03|some
notes|2029-|none
all|garden|some
all|nothing like this|none
CASES

# Without a keyword match nothing prints and the status is 1.
status=0
out=$(search "no such needle anywhere") || status=$?
check "no result" "$status:$out" "1:"

# A hidden calendar is never searched; the count of results for an empty
# keyword is every shown, undeleted item.
check "everything, shown calendars only" "$(search --kind all "" | wc -l)" "$(expected all "" | wc -l)"

# A wrong password is the login's refusal, not an empty result.
status=0
echo "wrong" | "$CLI" search --account anna dentist >/dev/null 2>"$work/err" || status=$?
check "wrong password" "$status" "1"
grep -q "Invalid account or password" "$work/err" || check "wrong password message" "$(cat "$work/err")" "Invalid..."

exit $fail
