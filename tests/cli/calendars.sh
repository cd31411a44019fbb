#!/usr/bin/env bash
# tilvaro-cli calendars: the calendar list's order and its default calendar.
# Calendar keys are random; one that sorts before the key of the calendar a
# new data file is made with must not take its place as the default.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

echo "secret" | "$CLI" account create anna >/dev/null
first=$(echo "secret" | "$CLI" calendars --account anna)
check "a new file has one calendar, the default" "$(cut -f2- <<<"$first")" "shown${T}Personal${T}default"
TEMPLATE_KEY=$(cut -f1 <<<"$first")
[[ "$TEMPLATE_KEY" =~ ^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$ ]] ||
    { echo "not a key: $TEMPLATE_KEY" >&2; fail=1; }

# Calendars whose keys sort before and after the template's, one hidden, one
# deleted.
{
    echo "secret"
    cat <<SQL
insert into Cals (CalKey, CalName, Color, Show) values ('{00000000-0000-4000-8000-000000000001}', 'Early', 'clRed', 1);
insert into Cals (CalKey, CalName, Color, Show) values ('{FFFFFFFF-0000-4000-8000-000000000002}', 'Late', 'clBlue', 0);
insert into Cals (CalKey, CalName, Color, Show, delflag) values ('{00000000-0000-4000-8000-000000000000}', 'Gone', 'clRed', 1, 1);
SQL
} | "$SQL" anna
check "the template's calendar stays first and default, the rest by key" \
    "$(echo "secret" | "$CLI" calendars --account anna)" \
    "${TEMPLATE_KEY}${T}shown${T}Personal${T}default
{00000000-0000-4000-8000-000000000001}${T}shown${T}Early
{FFFFFFFF-0000-4000-8000-000000000002}${T}hidden${T}Late"

if "$CLI" calendars --account anna extra </dev/null >/dev/null 2>&1; then
    echo "calendars with a stray argument succeeded" >&2
    fail=1
fi
if echo "wrong" | "$CLI" calendars --account anna >/dev/null 2>&1; then
    echo "calendars with a wrong password succeeded" >&2
    fail=1
fi
exit $fail
