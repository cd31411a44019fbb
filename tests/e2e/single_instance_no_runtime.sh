#!/usr/bin/env bash
# One running copy per program folder also where the session gives no private
# runtime folder (su, some containers: no XDG_RUNTIME_DIR): a second start
# ends at once with status 0 and a word on standard error, the first copy goes
# on, and its automatic login stays as it was.
set -euo pipefail

# shellcheck source=lib/common.sh
. "${TILVARO_SRC:?TILVARO_SRC must name the source root}/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool openbox timeout

home_setup "$WORK"
new_account "$CLI" nora 'pw 3' auto || die "account create"
INI="$TILVARO_HOME/config.ini"
xvfb_desktop "$WORK" || die "Xvfb did not start"
unset XDG_RUNTIME_DIR

start_program '^Tilvaro - nora$' || die "the main window did not appear"
first=$APP_PID

started=$(date +%s)
status=0
timeout -s KILL 20 "$PROGRAM" >"$WORK/second.log" 2>&1 || status=$?
[ "$status" -ne 137 ] || die "the second start ran on beside the first"
[ "$status" -eq 0 ] || die "the second start ended with status $status"
[ $(($(date +%s) - started)) -le 10 ] || die "the second start took more than 10 s to end"
grep -q 'already runs on' "$WORK/second.log" || die "the second start said nothing: $(cat "$WORK/second.log")"
kill -0 "$first" 2>/dev/null || die "the first copy ended"
[ "$(xdotool search --onlyvisible --name '^Tilvaro - nora$' | wc -l)" -eq 1 ] ||
    die "more than one main window"

end_program || die "exit status $END_STATUS after SIGTERM"
grep -qx 'bAutoLogin=1' "$INI" || die "the automatic login was turned off: $(grep bAutoLogin "$INI")"

# Alone, a copy starts as ever.
start_program '^Tilvaro - nora$' || die "a start after the end did not show the main window"
end_program || die "exit status $END_STATUS after SIGTERM"
echo "single_instance_no_runtime.sh: ok"
