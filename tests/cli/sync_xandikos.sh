#!/usr/bin/env bash
# tilvaro-cli sync against Xandikos on 127.0.0.1: the scenarios of
# sync_radicale.sh on a server that differs (its principal and calendar home
# found from the bare address, sync tokens of its own, its own storage), and
# a note (VJOURNAL) both ways. Xandikos has no users, so the password is not
# checked here.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
command -v xandikos >/dev/null || {
    echo "xandikos is missing (scripts/install-deps.sh installs it)" >&2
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

# --defaults makes the user's calendar "calendar" under /user/calendars/.
start_server xandikos
for h in "$H1" "$H2"; do
    TILVARO_HOME=$h "$CLI" account create anna <<<"secret" >/dev/null
    out=$(printf 'secret\nany\n' | TILVARO_HOME=$h "$CLI" sync --account anna --setup "$URL" anna)
    [[ $out == *'is the calendar "calendar" here'* ]] || { echo "setup said: $out" >&2; fail=1; }
done

CAL=calendar
COLL_URL=${URL}user/calendars/calendar/
COLL_DIR=$SRV_DIR/xandikos/user/calendars/calendar
run_suite

# A note (VJOURNAL) from another client, its text kept; edited here, it
# goes back with its text, and the other folder gets the edit.
curl -s -o /dev/null -X PUT -H 'Content-Type: text/calendar' "${COLL_URL}note.ics" \
    --data-binary $'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VJOURNAL\r\nUID:note-1\r\nDTSTAMP:20260301T100000Z\r\nDTSTART:20260310T080000\r\nSUMMARY:Shopping\r\nDESCRIPTION:Milk\\nBread\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n'
out=$(on "$H1" sync --account anna)
[[ $out == *"1 received"* ]] || { echo "note receive said: $out" >&2; fail=1; }
check "note here" "$(on "$H1" search --account anna --kind notes Bread | cut -f4)" "Shopping"
sql "$H1" <<<"update notes set sub='Shopping list';"
out=$(on "$H1" sync --account anna)
[[ $out == *"1 sent"* ]] || { echo "note send said: $out" >&2; fail=1; }
grep -q 'SUMMARY:Shopping list' "$COLL_DIR/note.ics" || { echo "the edit is not on the server" >&2; fail=1; }
grep -q 'DESCRIPTION:Milk\\nBread' "$COLL_DIR/note.ics" || { echo "the note's text is lost" >&2; fail=1; }
on "$H2" sync --account anna >/dev/null
check "note there" "$(on "$H2" search --account anna --kind notes Bread | cut -f4)" "Shopping list"

exit $fail
