#!/usr/bin/env bash
# tilvaro-cli sync against a real CalDAV server (Radicale on 127.0.0.1): two
# program folders of one user sync one collection, with curl as a third
# client. Changes, conflicts, deletions both ways, a lunar series, a server
# killed in the middle of a sync, a wrong password, a refused certificate.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
command -v radicale >/dev/null && command -v htpasswd >/dev/null || {
    echo "radicale or htpasswd is missing (scripts/install-deps.sh installs them)" >&2
    exit 77
}
# shellcheck source=lib/caldav.sh
. "$(dirname "$0")/lib/caldav.sh"
# shellcheck source=lib/sync_suite.sh
. "$(dirname "$0")/lib/sync_suite.sh"
export TZ=Europe/Berlin
ROOT=$TILVARO_HOME
H1=$ROOT/one
H2=$ROOT/two
mkdir -p "$H1" "$H2"

start_server radicale
curl -s -o /dev/null -u anna:s3cret -X MKCALENDAR "${URL}anna/family/" \
    --data '<?xml version="1.0"?><c:mkcalendar xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><d:displayname>Family</d:displayname></d:prop></d:set></c:mkcalendar>'

for h in "$H1" "$H2"; do
    TILVARO_HOME=$h "$CLI" account create anna <<<"secret" >/dev/null
done

# A wrong server password: a clear message, exit 1, nothing stored.
set +e
out=$(printf 'secret\nwrong\n' | TILVARO_HOME=$H1 "$CLI" sync --account anna --setup "$URL" anna 2>&1)
st=$?
set -e
check "wrong password status" "$st" "1"
[[ $out == *"refused the user name or password"* ]] || { echo "wrong password said: $out" >&2; fail=1; }

for h in "$H1" "$H2"; do
    out=$(printf 'secret\ns3cret\n' | TILVARO_HOME=$h "$CLI" sync --account anna --setup "$URL" anna)
    [[ $out == *'is the calendar "Family" here'* ]] || { echo "setup said: $out" >&2; fail=1; }
done
# The server's password is in the sealed data file only.
if grep -rqs s3cret "$H1/config.ini" "$H1/Data"; then
    echo "the server password is readable in the program folder" >&2
    fail=1
fi

CAL=Family
COLL_URL=${URL}anna/family/
COLL_DIR=$SRV_DIR/collections/collection-root/anna/family
run_suite

# The sync state read without the program, with the reader of
# docs/data-file.md: the server, the collection and one entry per member.
"${CC:-cc}" -O1 -o "$ROOT/read_datafile" "$TILVARO_SRC/tests/cli/read_datafile.c" -lcrypto
read -r _ pwd_digest < <(python3 "$TILVARO_SRC/tests/cli/lib/check_values.py" anna secret)
"$ROOT/read_datafile" "$H1/Data/anna.qvdat" "bluemarsh41537260:$pwd_digest" "$ROOT/one.db"
python3 - "$ROOT/one.db" "$URL" "$COLL_DIR" <<'PY' || { echo "the sync state is not as expected" >&2; fail=1; }
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
url, user, password = db.execute("select Url, UserName, Password from SyncAccount").fetchone()
assert (url, user, password) == (sys.argv[2], "anna", "s3cret"), (url, user, password)
cals = db.execute("select Url from SyncCalendars").fetchall()
assert cals == [(sys.argv[2] + "anna/family/",)], cals
hrefs = {os.path.basename(h) for (h,) in db.execute("select Href from SyncItems")}
# Radicale's own files, and the temporary ones a server killed in the middle
# of a write leaves behind, are not members.
members = {n for n in os.listdir(sys.argv[3]) if not n.startswith(".Radicale.")}
assert hrefs == members, hrefs ^ members
PY

# A certificate the system does not trust is refused with a clear message.
stop_server
openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 \
    -keyout "$SRV_DIR/key.pem" -out "$SRV_DIR/cert.pem" 2>/dev/null
SRV_SSL="ssl = True
certificate = $SRV_DIR/cert.pem
key = $SRV_DIR/key.pem"
SRV_SCHEME=https start_server radicale
set +e
out=$(printf 'secret\ns3cret\n' | TILVARO_HOME=$H1 "$CLI" sync --account anna --setup "https://127.0.0.1:$PORT/" anna 2>&1)
st=$?
set -e
check "bad certificate status" "$st" "1"
[[ $out == *"certificate is not accepted"* ]] || { echo "bad certificate said: $out" >&2; fail=1; }

exit $fail
