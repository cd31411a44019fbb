#!/usr/bin/env bash
# The whole program under its own Xvfb and window manager: an appointment
# whose subject holds "<" and "&" is made with the keyboard, then the month
# grid's menu "Export" > "Export Current Calendar to Html file..." opens the
# save dialog, where a name is typed without its extension. The page is
# written under that name with ".html" added, and read as a browser reads it
# (html5lib), its cell holds the subject as typed. "Print" on a system
# without a default printer opens the print dialog, where the month is
# printed to a PDF file: one page with the subject on it.
set -euo pipefail

SRC="${TILVARO_SRC:?TILVARO_SRC must name the source root}"
# shellcheck source=lib/common.sh
. "$SRC/tests/e2e/lib/common.sh"
e2e_begin Xvfb xdotool md5sum openbox xprop pdfinfo pdftotext

home_setup "$WORK"
new_account "$CLI" anna 'pw 2' auto || die "account create"
# The cells are compared as day and subject: the lunar days beside the
# numbers are left out (the unit test looks at them).
"$CLI" config set CUSTOM_CONFIG bShowLunarDays 0 >/dev/null || die "config set bShowLunarDays"
xvfb_desktop "$WORK" || die "Xvfb did not start"
# No printer of the system's is seen: the print dialog's path is the one taken.
export CUPS_SERVER=/nonexistent/cups.sock

start_program '^Tilvaro - anna$' || die "the main window did not appear"
sleep 0.5
subject='Tea <b> & cake'
new_appointment_by_keys "$subject" || die "the appointment editor did not open or close"

# The month grid's menu, from the grid (the editor gave it back the focus):
# Print is the fourth item, Export the fifth.
xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Menu
sleep 0.5
xdotool key --clearmodifiers Down Down Down Down Down Right
sleep 0.3
xdotool key --clearmodifiers Return
dialog=$(visible_window '^Export Appointments of current month to HTML webpage:$') ||
    die "the save dialog did not open"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 10 "$WORK/month"
xdotool key --clearmodifiers Return
window_gone '^Export Appointments of current month to HTML webpage:$' || die "the save dialog stays"
for _ in $(seq 50); do
    [ -s "$WORK/month.html" ] && break
    sleep 0.1
done
[ -s "$WORK/month.html" ] || die "no page at $WORK/month.html: $(ls "$WORK")"
[ ! -e "$WORK/month" ] || die "the page was written without its extension"

cells=$(/usr/bin/python3 - "$WORK/month.html" <<'EOF'
import html5lib, sys
doc = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
for td in doc.iter('td'):
    print(''.join(td.itertext()))
EOF
) || die "the page does not parse"
today=$(date +%-d)
grep -qxF "$today.$subject" <<<"$cells" || die "today's cell does not hold the subject: $cells"

# Print: the print dialog, since the system has no default printer.
xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers Menu
sleep 0.5
xdotool key --clearmodifiers Down Down Down Down Return
printing=$(visible_window '^Print$') || die "the print dialog did not open"
xdotool windowactivate --sync "$printing" 2>/dev/null || true
sleep 0.3
# "Print to File (PDF)" is the only printer; Alt+F goes to "Output file".
xdotool key --clearmodifiers alt+f ctrl+a
xdotool type --delay 10 "$WORK/month.pdf"
xdotool key --clearmodifiers Return
window_gone '^Print$' || die "the print dialog stays"
for _ in $(seq 50); do
    [ -s "$WORK/month.pdf" ] && break
    sleep 0.1
done
[ -s "$WORK/month.pdf" ] || die "nothing was printed to $WORK/month.pdf"
sleep 0.5
pdfinfo "$WORK/month.pdf" | grep -qE '^Pages: +1$' || die "the month is not one page: $(pdfinfo "$WORK/month.pdf")"
# The subject may wrap in its narrow cell.
printed=$(pdftotext "$WORK/month.pdf" -)
grep -qF 'Tea <b> &' <<<"$printed" && grep -qF 'cake' <<<"$printed" || die "the subject is not printed: $printed"

end_program || die "exit status $END_STATUS after SIGTERM"
echo "html_export.sh: ok"
