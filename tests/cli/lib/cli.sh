# Sourced by the tilvaro-cli tests that compare its output: the programs, a
# program folder of the test's own (removed at the end), and check.

CLI="$TILVARO_BIN/tilvaro-cli"
SQL="$TILVARO_BIN/tools/tilvaro_account_sql"
TILVARO_HOME=$(mktemp -d)
export TILVARO_HOME
trap 'rm -rf "$TILVARO_HOME"' EXIT
fail=0
T=$'\t'

check() {  # name got expected
    if [[ "$2" != "$3" ]]; then
        echo "$1: got"$'\n'"$2"$'\n'"expected"$'\n'"$3" >&2
        fail=1
    fi
}
