#!/usr/bin/env bash
# Screenshot of a reminder window: an appointment with notes falls due at the
# coming minute, its window opens, and the snooze list is dropped down with
# the keyboard (Tab to the delay box, Alt+Down). Under Xvfb with openbox and
# xcompmgr; waits up to a minute and a half for the reminder.
#   tools/seed_demo/reminder_screenshot.sh BUILD_DIR OUT.png
set -euo pipefail
LIB=$(cd "$(dirname "$0")/../../tests/e2e/lib" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$LIB/demo.sh"
OUT=$(realpath -m "$2")
demo_begin "$1"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
demo_account
demo_config "FORM formLeft 20" "FORM formTop 20" "FORM formWidth 900" "FORM formHeight 600"
due=$(( ($(date +%s) + 20 + 59) / 60 * 60 ))
at=$(date -d "@$due" '+%Y-%m-%d %H:%M:%S')
{
    echo secret
    cat <<SQL
insert into Schedules ("Key", CalKey, subject, Notes, starttime, endtime, alarm, AlarmText)
  values ('{00000000-0000-4000-8000-00000000C0DE}', (select CalKey from Cals limit 1),
          'Quarterly review with the design team',
          'Room 4.12, second floor.' || char(10) || 'Bring the printed budget and the prototype.' || char(10) ||
          'Ask Marta about the supplier contract.',
          julianday('$at') - julianday('1899-12-30'), julianday('$at') - julianday('1899-12-30'), 1, 'DefaultAlarm.wav');
SQL
} | "$BIN/tools/tilvaro_account_sql" anna

demo_desktop 1060x720x24
"$BIN/tilvaro" >"$WORK/program.log" 2>&1 &
APP=$!
w=$(visible_window '^Reminder - Appointment$' 900 || true)
[ -n "$w" ] || { echo "no reminder window" >&2; cat "$WORK/program.log" >&2; exit 1; }
sleep 1
xdotool windowactivate --sync "$w" 2>/dev/null || true
for k in Tab Tab Tab alt+Down; do xdotool key --clearmodifiers "$k"; sleep 0.3; done
sleep 1
import -window root "$OUT"
xwininfo -id "$w" | grep -E 'Width|Height|Absolute' >&2 || true
cat "$WORK/program.log" >&2 || true
echo "$OUT"
