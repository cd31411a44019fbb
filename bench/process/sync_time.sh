#!/usr/bin/env bash
# Wall time of whole `tilvaro-cli sync` processes against a CalDAV server on
# 127.0.0.1 (started here as the sync tests start it): COUNT appointments
# made in one program folder are sent (the initial sync), received by a
# second folder (its initial sync), then a sync with nothing changed, and
# one after ten of them changed, on both sides.
#   bench/process/sync_time.sh BUILD_DIR [radicale|xandikos [COUNT]]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
TILVARO_BIN=$(cd "$1" && pwd)
KIND=${2:-radicale}
COUNT=${3:-10000}
export TILVARO_BIN TZ=Europe/Berlin
# shellcheck source=../../tests/cli/lib/cli.sh
. "$SRC/tests/cli/lib/cli.sh"
# shellcheck source=../../tests/cli/lib/caldav.sh
. "$SRC/tests/cli/lib/caldav.sh"
H1=$TILVARO_HOME/one
H2=$TILVARO_HOME/two
mkdir -p "$H1" "$H2"
start_server "$KIND"
if [[ $KIND == radicale ]]; then
    curl -s -o /dev/null -u anna:s3cret -X MKCALENDAR "${URL}anna/family/"
fi
for h in "$H1" "$H2"; do
    TILVARO_HOME=$h "$CLI" account create anna <<<"secret" >/dev/null
    printf 'secret\ns3cret\n' | TILVARO_HOME=$h "$CLI" sync --account anna --setup "$URL" anna >/dev/null
done
CAL=$(printf 'secret\n' | TILVARO_HOME=$H1 "$CLI" calendars --account anna | grep -v default | cut -f3 | head -1)
{
    echo "secret"
    echo "create temp table n (i);"
    echo "with recursive c(i) as (select 1 union all select i + 1 from c where i < $COUNT) insert into n select i from c;"
    # Over a year and a half, every tenth a weekly series.
    echo "insert into Schedules (\"Key\", CalKey, subject, Notes, starttime, endtime, recurrenceType)"
    echo "  select printf('{%08X-0000-4000-8000-000000000000}', i), (select CalKey from Cals where CalName='$CAL'),"
    echo "         printf('Appointment %05d', i), 'Room ' || (i % 40), 46000 + (i % 540) + (i % 24) / 24.0,"
    echo "         46000 + (i % 540) + (i % 24) / 24.0 + 1 / 24.0, case when i % 10 = 0 then 2 else 0 end from n;"
} | TILVARO_HOME=$H1 "$SQL" anna

timed() { # timed LABEL FOLDER: one sync, its wall time, the client's CPU time and summary line
    local start end out cpu
    start=$(date +%s%N)
    out=$(printf 'secret\n' | TILVARO_HOME=$2 /usr/bin/time -f '%U %S' -o "$TILVARO_HOME/cpu" "$CLI" sync --account anna 2>&1 | head -1)
    end=$(date +%s%N)
    cpu=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$TILVARO_HOME/cpu")
    printf '%-34s %7d ms wall %6d ms CPU   %s\n' "$1" $(((end - start) / 1000000)) "$cpu" "$out"
}
echo "$KIND, $COUNT appointments in \"$CAL\""
timed "initial sync, sending" "$H1"
timed "initial sync, receiving" "$H2"
timed "nothing changed" "$H1"
timed "nothing changed (other folder)" "$H2"
echo "update Schedules set subject = subject || ' (moved)' where rowid % ($COUNT / 10) = 7;" |
    { echo "secret"; cat; } | TILVARO_HOME=$H1 "$SQL" anna
timed "ten changed, sending" "$H1"
timed "ten changed, receiving" "$H2"
echo "data files: $(stat -c %s "$H1"/Data/*.qvdat) and $(stat -c %s "$H2"/Data/*.qvdat) bytes"
