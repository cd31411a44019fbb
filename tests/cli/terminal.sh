#!/usr/bin/env bash
# A password typed at a terminal: tilvaro-cli prompts on standard error, does
# not echo it, asks for a new account's password twice, and gives the
# terminal its echo back.
set -euo pipefail
# shellcheck source=lib/cli.sh
. "$(dirname "$0")/lib/cli.sh"

# at_terminal LINES -- ARGS...: runs tilvaro-cli on a new pseudo-terminal,
# typing each of LINES (separated by |) after a prompt; prints what the
# terminal showed, then "status N" and "echo on" or "echo off".
at_terminal() {
    local lines=$1
    shift 2
    python3 - "$lines" "$CLI" "$@" <<'PY'
import os, pty, select, sys, termios

lines, argv = sys.argv[1].split("|"), sys.argv[2:]
pid, fd = pty.fork()
if pid == 0:
    os.execv(argv[0], argv)
shown = b""

def read_until(pred, seconds=10):
    global shown
    while not pred():
        ready, _, _ = select.select([fd], [], [], seconds)
        if not ready:
            return False
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            return False
        if not chunk:
            return False
        shown += chunk
    return True

# Each line is typed after its prompt, or after 20 s without one; then the
# output is read to its end, which comes when the program ends (a loaded
# machine may take seconds for the key derivation).
# The echo must already be off when a prompt shows: a typist answers at once.
for line in lines:
    seen = shown.count(b": ")
    read_until(lambda: shown.count(b": ") > seen, 20)
    if termios.tcgetattr(fd)[3] & termios.ECHO:
        shown += b"[echo on at the prompt]"
    os.write(fd, line.encode() + b"\n")
read_until(lambda: False, 60)
echo = termios.tcgetattr(fd)[3] & termios.ECHO
done, status = os.waitpid(pid, os.WNOHANG)
if not done:
    os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
sys.stdout.write(shown.decode("utf-8", "replace").replace("\r\n", "\n"))
print("status", os.waitstatus_to_exitcode(status))
print("echo", "on" if echo else "off")
PY
}

check "create asks twice without echo" "$(at_terminal 's3cret|s3cret' -- account create anna)" \
    'Password: 
Confirm: 
Create new account " anna " succeed!
status 0
echo on'
check "a confirmation that differs is refused" "$(at_terminal 's3cret|other' -- account create bob)" \
    'Password: 
Confirm: 
Invalid password and confirm,please input again.
status 1
echo on'
[ ! -e "$TILVARO_HOME/Data/bob.qvdat" ] || { echo "bob was created" >&2; fail=1; }
check "check" "$(at_terminal 's3cret' -- account check anna)" 'Password: 
status 0
echo on'
check "agenda" "$(at_terminal 's3cret' -- agenda --account anna 2008-01-01 2008-01-02)" 'Password: 
status 0
echo on'
exit $fail
