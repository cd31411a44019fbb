# Sourced by the whole-process tests: items made as a user makes them, with
# the keyboard, and the account's data file read back without the program
# (the file format's C reader decrypts it to a SQLite image). Loaded by
# common.sh; needs xvfb.sh and account.sh. The reader needs a C compiler
# ($CC) and libcrypto.

# new_appointment_by_keys SUBJECT: in the active main window, Tab to the
# month (the calendar list has the focus at start), the menu key, its first
# item "New Appointment...", the subject typed and Ctrl+Enter; returns once
# the editor has closed. 1 when the editor did not open or stays.
new_appointment_by_keys() {
    local editor
    xdotool key --clearmodifiers Tab
    sleep 0.3
    xdotool key --clearmodifiers Menu
    sleep 0.5
    xdotool key --clearmodifiers Down Return
    editor=$(visible_window '^New Appointment - Calendar$') || return 1
    xdotool windowactivate --sync "$editor" 2>/dev/null || true
    sleep 0.3
    # The subject has the focus with its text selected: typing replaces it,
    # and the caption follows it.
    xdotool type --delay 20 "$1"
    visible_window "^$1 - Appointment\$" 30 >/dev/null || return 1
    xdotool key --clearmodifiers ctrl+Return
    window_gone "^$1 - Appointment\$"
}

# PYTHONPATH for the scripts' Python: notes.py reads the notes of an image.
E2E_PYTHONPATH=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# datafile_reader WORK: builds the reader as WORK/read_datafile.
datafile_reader() {
    "${CC:-cc}" -O1 -o "$1/read_datafile" "$E2E_PYTHONPATH/../../cli/read_datafile.c" -lcrypto
}

# datafile_db DATAFILE PASSWORD OUT: the account's data file (of an
# installation with the default database password) as a SQLite image in OUT.
datafile_db() {
    rm -f "$3"
    "$WORK/read_datafile" "$1" "bluemarsh41537260:$(password_digest "$2")" "$3" >/dev/null 2>&1
}

