#!/usr/bin/env bash
# The usage: asked for (--help, also after a command) it goes to standard
# output with status 0 and touches nothing; as the answer to a wrong call it
# goes to standard error with status 2.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

home=$TILVARO_HOME/not-yet
cd "$TILVARO_HOME"
lines() { grep -c "$1" "$2" || true; }
# status  where-the-usage-goes  args...
while read -r want where args; do
    status=0
    # shellcheck disable=SC2086
    TILVARO_HOME=$([ "$where" = stdout ] && echo "$home" || echo "$TILVARO_HOME") \
        "$CLI" $args </dev/null >out 2>err || status=$?
    if [ "$where" = stdout ]; then
        got="$status $(lines '^Usage: tilvaro-cli COMMAND' out) $(wc -c <err)"
    else
        got="$status $(wc -c <out) $(lines '^Usage: tilvaro-cli' err)"
    fi
    check "tilvaro-cli $args" "$got" "$want $([ "$where" = stdout ] && echo '1 0' || echo '0 1')"
done <<'CASES'
2 stderr
0 stdout --help
0 stdout help
0 stdout agenda --help
0 stdout backup -h
0 stdout account --help
2 stderr bogus --help
2 stderr account
2 stderr agenda 2008-01-01
2 stderr search
2 stderr search a b
2 stderr search --kind bogus a
CASES
[ ! -e "$home" ] || { echo "a call for the usage made the program folder" >&2; fail=1; }
[ ! -e ./-h ] || { echo "backup -h wrote a backup named -h" >&2; fail=1; }

# A result that cannot be written is a failure, however short it is.
for args in "--help" "lunar 2008-02-07" "config list"; do
    status=0
    # shellcheck disable=SC2086
    "$CLI" $args </dev/null >/dev/full 2>/dev/null || status=$?
    check "$args into a full disk" "$status" "1"
done
exit $fail
