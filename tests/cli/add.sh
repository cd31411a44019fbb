#!/usr/bin/env bash
# tilvaro-cli add: Gregorian and lunar appointments written to the data file,
# their next occurrences printed, agenda finding them; refused input writes
# nothing. Lunar days checked against a decoding of the lunar table of its own
# (lunar 4/8 was 18 May 2040, 7 May 2041 and 26 May 2042; lunar 8/15 of 2040
# 20 September; lunar 1/1 of 2040 12 February, after which the first 30ths
# of non-leap months were 12 March, 10 May and 9 June 2040).
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

echo "secret" | "$CLI" account create anna >/dev/null
KEY='^\{[0-9A-F-]{36}\}$'

# add ARGS...: the output without its first line, which must be a new key.
add() {
    local out
    out=$(echo "secret" | "$CLI" add --account anna "$@")
    [[ "$(head -n1 <<<"$out")" =~ $KEY ]] || { echo "no key from add $*: $out" >&2; fail=1; }
    tail -n +2 <<<"$out"
}

check "lunar yearly birthday" "$(add --lunar --yearly 2040-4-8 Grandmother)" \
    "2040-05-18 00:00:00
2041-05-07 00:00:00
2042-05-26 00:00:00"
check "single lunar date" "$(add --lunar 2040-8-15 19:30 Mid-Autumn)" "2040-09-20 19:30:00"
check "lunar monthly on the 30th skips short months" "$(add --lunar --monthly 2040-1-30 Thirtieth)" \
    "2040-03-12 00:00:00
2040-05-10 00:00:00
2040-06-09 00:00:00"
check "Gregorian monthly on the 31st, with a reminder" \
    "$(add --monthly --remind 2040-01-31 09:15 Month end)" \
    "2040-01-31 09:15:00
2040-03-31 09:15:00
2040-05-31 09:15:00"

agenda=$(echo "secret" | "$CLI" agenda --account anna 2040-05-18 2040-05-18)
check "agenda finds the lunar birthday" "$(cut -f1,2,3,7 <<<"$agenda")" "2040-05-18 00:00:00${T}1${T}0${T}Grandmother"
agenda=$(echo "secret" | "$CLI" agenda --account anna 2040-03-31 2040-03-31)
check "agenda finds the reminder" "$(cut -f1,2,3,7 <<<"$agenda")" "2040-03-31 09:15:00${T}0${T}1${T}Month end"

count() { echo "secret" | "$CLI" agenda --account anna 2040-01-01 2042-12-31 | wc -l; }
before=$(count)
refused() {  # name expected-status message-part ARGS...
    local name=$1 want=$2 part=$3 status=0 err
    shift 3
    err=$(echo "secret" | "$CLI" add --account anna "$@" 2>&1 >/dev/null) || status=$?
    [ "$status" = "$want" ] || { echo "$name: exit status $status, not $want" >&2; fail=1; }
    [[ "$err" == *"$part"* ]] || { echo "$name: message: $err" >&2; fail=1; }
}
refused "leap month" 2 "leap lunar month" --lunar --yearly L6-1 Leap
refused "30th of the 2nd month" 2 "cannot be stored" --lunar --yearly 2040-2-30 Never
refused "lunar weekly" 2 "--yearly or --monthly" --lunar --weekly 8-15 Weekly
refused "reminder without a time" 2 "needs a TIME" --remind 2040-01-01 All day
refused "single lunar date before the lunar new year" 2 "use --yearly" --lunar 2040-1-10 Early
refused "unknown calendar" 1 'no calendar named "Nowhere"' --calendar Nowhere 2040-01-01 Lost
refused "not a date" 2 "not a date" 2040-02-30 Bad
check "nothing written by a refused add" "$(count)" "$before"

exit $fail
