#!/usr/bin/env bash
# tilvaro-cli sync without a server: usage errors, an account that syncs with
# no server, addresses that are refused before anything is sent.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"
echo "secret" | "$CLI" account create anna >/dev/null

ERR=$TILVARO_HOME/err
run() { # run STDIN ARGS...: the exit status; standard error goes to $ERR
    local input=$1 st
    shift
    set +e
    printf '%b' "$input" | "$CLI" sync "$@" 2>"$ERR" >/dev/null
    st=$?
    set -e
    echo "$st"
}

check "unknown option" "$(run 'secret\n' --account anna --now)" "2"
check "allow without setup" "$(run 'secret\n' --account anna --allow-unencrypted)" "2"
check "setup without user" "$(run 'secret\n' --account anna --setup https://dav.example.org/)" "2"
check "not http" "$(run 'secret\ns3cret\n' --account anna --setup ftp://dav.example.org/ anna)" "2"
check "not http said" "$(cat "$ERR")" 'tilvaro-cli: "ftp://dav.example.org/" is no http or https address'

check "no server" "$(run 'secret\n' --account anna)" "1"
check "no server said" "$(cat "$ERR")" "Sync stopped: the account syncs with no CalDAV server (set one up first)
Done before it stopped: 0 received, 0 sent, 0 deleted here, 0 deleted on the server, 0 conflicts"

check "no server password" "$(run 'secret\n' --account anna --setup https://dav.example.org/ anna)" "1"
check "no server password said" "$(cat "$ERR")" \
    "tilvaro-cli: no server password (the second line of standard input); nothing was stored"

# Plain http to another machine: refused before a connection is made, unless allowed.
check "plain http" "$(run 'secret\ns3cret\n' --account anna --setup http://dav.example.org/ anna)" "1"
check "plain http said" "$(cat "$ERR")" "tilvaro-cli: the password is not sent unencrypted (http) to dav.example.org: use an https address, or allow an unencrypted connection; nothing was stored"

check "wrong account password" "$(run 'wrong\n' --account anna)" "1"
exit $fail
