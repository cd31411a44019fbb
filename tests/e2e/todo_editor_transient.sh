#!/usr/bin/env bash
# The todo editor as the window manager sees it: opened with the new-todo hot
# key (F7) over the main window, it names the main window in WM_TRANSIENT_FOR,
# as the appointment editor does, so a click on the main window leaves it on
# top instead of burying it.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox xprop

home_setup "$WORK"
new_account "$CLI" ilse 'pw 7' auto || die "account create"
xvfb_desktop "$WORK" || die "Xvfb did not start"

start_program '^Tilvaro - ilse$' || die "the main window did not appear"
main=$MAIN_WINDOW
sleep 0.5
xdotool key --clearmodifiers F7
editor=$(wait_window '^New - Todo Item$') || die "F7 opened no todo editor"
sleep 0.3

transient=$(xprop -id "$editor" WM_TRANSIENT_FOR 2>&1 || true)
owner=$(echo "$transient" | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
[ -n "$owner" ] || die "the todo editor has no WM_TRANSIENT_FOR: $transient"
[ $((owner)) -eq "$main" ] || die "the todo editor is transient for $owner, not the main window ($main)"

# A click on the main window: the editor stays above it.
xdotool mousemove --window "$main" $(in_main 40 200) click 1
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, / /g')
pos_main=-1 pos_editor=-1 i=0
for w in $stacking; do
    [ $((w)) -eq "$main" ] && pos_main=$i
    [ $((w)) -eq "$editor" ] && pos_editor=$i
    i=$((i + 1))
done
[ "$pos_editor" -gt "$pos_main" ] || die "a click on the main window buried the todo editor: $stacking"

end_program || die "exit status $END_STATUS after SIGTERM"
echo "todo_editor_transient.sh: ok"
