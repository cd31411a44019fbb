# Sourced by the sync tests after caldav.sh, with the server started and both
# program folders set up: the scenarios every server must pass. Needs CAL (the
# local calendar that stands for the collection), COLL_URL (the collection's
# address) and COLL_DIR (where the server keeps its members as files).

on() { # on FOLDER COMMAND ARGS...: tilvaro-cli in that program folder, password on stdin
    local home=$1
    shift
    echo "secret" | TILVARO_HOME=$home "$CLI" "$@"
}
sql() { # sql FOLDER: statements from stdin into anna's data file
    { echo "secret"; cat; } | TILVARO_HOME=$1 "$SQL" anna
}
members() { # the collection's members as the server stores them
    find "$COLL_DIR" -maxdepth 1 -name '*.ics'
}
subjects() { # the appointments over 2026 and 2027: start and subject, sorted
    on "$1" agenda --account anna 2026-01-01 2027-12-31 | cut -f1,7 | sort
}

run_suite() {
    # A change on one shows on the other.
    on "$H1" add --account anna --calendar "$CAL" 2026-03-05 09:30 Dentist >/dev/null
    on "$H1" sync --account anna >/dev/null
    on "$H2" sync --account anna >/dev/null
    check "received" "$(subjects "$H2")" "2026-03-05 09:30:00${T}Dentist"

    # An edit there comes back.
    sql "$H2" <<<"update Schedules set subject='Dentist at 10' where subject='Dentist';"
    on "$H2" sync --account anna >/dev/null
    on "$H1" sync --account anna >/dev/null
    check "edit came back" "$(subjects "$H1")" "2026-03-05 09:30:00${T}Dentist at 10"

    # Both change one item: the server's version (the first to sync) wins, the
    # other is kept as a marked copy, and the summary says so.
    sql "$H1" <<<"update Schedules set subject='Dentist, room 1';"
    sql "$H2" <<<"update Schedules set subject='Dentist, room 2';"
    on "$H1" sync --account anna >/dev/null
    out=$(on "$H2" sync --account anna)
    [[ $out == *"1 conflicts"* && $out == *'conflict: the appointment "Dentist, room 1"'* ]] ||
        { echo "conflict summary: $out" >&2; fail=1; }
    on "$H1" sync --account anna >/dev/null
    want="2026-03-05 09:30:00${T}Dentist, room 1
2026-03-05 09:30:00${T}Dentist, room 2 (conflict copy)"
    check "conflict two" "$(subjects "$H2")" "$want"
    check "conflict one" "$(subjects "$H1")" "$want"

    # A deletion on each side.
    sql "$H1" <<<"update Schedules set delflag=1 where subject='Dentist, room 1';"
    on "$H1" sync --account anna >/dev/null
    on "$H2" sync --account anna >/dev/null
    sql "$H2" <<<"update Schedules set delflag=1 where subject like '%conflict copy%';"
    on "$H2" sync --account anna >/dev/null
    on "$H1" sync --account anna >/dev/null
    check "deleted one" "$(subjects "$H1")" ""
    check "deleted two" "$(subjects "$H2")" ""
    check "server empty" "$(members | wc -l)" "0"

    # Another client's PUT, and its edit of our item.
    curl -s -o /dev/null -u anna:s3cret -X PUT -H 'Content-Type: text/calendar' "${COLL_URL}phone.ics" \
        --data-binary $'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-1\r\nDTSTAMP:20260301T100000Z\r\nDTSTART:20260312T090000\r\nDTEND:20260312T100000\r\nSUMMARY:From the phone\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n'
    on "$H1" sync --account anna >/dev/null
    check "curl put" "$(subjects "$H1")" "2026-03-12 09:00:00${T}From the phone"

    # A lunar series goes in the RDATE form with our property (Radicale and
    # Xandikos refuse RSCALE) and comes back lunar: the Mid-Autumn festival on its days.
    on "$H1" add --account anna --calendar "$CAL" --lunar --yearly 8-15 Mid-Autumn >/dev/null
    on "$H1" sync --account anna >/dev/null
    f=$(members | xargs grep -l Mid-Autumn)
    grep -q 'X-TILVARO-LUNAR:START=.*;TYPE=4' "$f" || { echo "no lunar property in $f" >&2; fail=1; }
    grep -q '^RDATE' "$f" || { echo "no RDATE in $f" >&2; fail=1; }
    if grep -q RSCALE "$f"; then echo "RSCALE sent" >&2; fail=1; fi
    on "$H2" sync --account anna >/dev/null
    check "lunar" "$(on "$H2" agenda --account anna 2026-01-01 2030-12-31 | grep Mid-Autumn | cut -f1,2)" \
        "2026-09-25 00:00:00${T}1
2027-09-15 00:00:00${T}1
2028-10-03 00:00:00${T}1
2029-09-22 00:00:00${T}1
2030-09-12 00:00:00${T}1"

    # The server killed in the middle of a sync: the sync says so and exits 1;
    # the next one (server back) completes and nothing is lost.
    {
        echo "secret"
        echo "create temp table n (i);"
        echo "with recursive c(i) as (select 1 union all select i + 1 from c where i < 400) insert into n select i from c;"
        echo "insert into Schedules (\"Key\", CalKey, subject, starttime, endtime)"
        echo "  select printf('{%08X-0000-4000-8000-000000000000}', i), (select CalKey from Cals where CalName='$CAL'),"
        echo "         printf('Bulk %03d', i), 46100 + i, 46100 + i from n;"
    } | TILVARO_HOME=$H1 "$SQL" anna
    echo "secret" | TILVARO_HOME=$H1 "$CLI" sync --account anna >"$ROOT/cut.out" 2>&1 &
    sync_pid=$!
    for _ in $(seq 1 300); do
        n=$(members | wc -l)
        ((n >= 30)) && break
        sleep 0.05
    done
    stop_server
    set +e
    wait "$sync_pid"
    st=$?
    set -e
    check "cut sync status" "$st" "1"
    grep -q "Sync stopped: no answer" "$ROOT/cut.out" || { echo "cut sync said: $(cat "$ROOT/cut.out")" >&2; fail=1; }
    start_server "$SRV_KIND"
    out=$(on "$H1" sync --account anna)
    [[ $out == Synced:* ]] || { echo "sync after the outage: $out" >&2; fail=1; }
    on "$H2" sync --account anna >/dev/null
    check "after the outage" "$(subjects "$H2" | grep -c Bulk)" "400"
    check "both the same" "$(subjects "$H2")" "$(subjects "$H1")"
    check "no conflicts" "$(subjects "$H1" | grep -c 'conflict copy' || true)" "0"
}
