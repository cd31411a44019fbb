# Sourced by the whole-process tests that read the program over AT-SPI, as a
# screen reader does (atspi.py finds its controls by role and name).

# atspi_start WORK: a session bus of the test's own (no services of the
# machine's) and the accessibility bus in it, so Qt's AT-SPI bridge and
# pyatspi meet there and nowhere else. Sets DBUS_SESSION_BUS_ADDRESS and adds
# the daemons to PIDS; returns 1 when a bus did not come up.
atspi_start() {
    local work=$1 services="$1/dbus-services" conf="$1/dbus.conf" addr
    mkdir -p "$services"
    cat >"$conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$conf" --nofork --nosyslog --print-address=1 >"$work/dbus.addr" 2>"$work/dbus.log" &
    PIDS+=("$!")
    for _ in $(seq 50); do
        [ -s "$work/dbus.addr" ] && break
        sleep 0.1
    done
    addr=$(head -n1 "$work/dbus.addr")
    [ -n "$addr" ] || return 1
    export DBUS_SESSION_BUS_ADDRESS=$addr
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
    PIDS+=("$!")
    local up=""
    for _ in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1; then
            up=1
            break
        fi
        sleep 0.1
    done
    [ -n "$up" ] || { cat "$work/atspi.log" >&2; return 1; }
    # Qt speaks AT-SPI only when it sees a screen reader running, unless told to.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# atspi_python: sets ATSPI_PYTHON to a Python that has pyatspi (the
# distribution's, which python3-pyatspi installs into, when the first python3
# on the PATH is another one); 1 when there is none.
atspi_python() {
    local py
    for py in python3 /usr/bin/python3; do
        if command -v "$py" >/dev/null && "$py" -c 'import pyatspi' 2>/dev/null; then
            ATSPI_PYTHON=$py
            return 0
        fi
    done
    return 1
}

# atspi COMMAND ARG...: atspi.py's commands (press, where, choose) run with
# the Python atspi_python found.
atspi() {
    PYTHONPATH="$E2E_LIB${PYTHONPATH:+:$PYTHONPATH}" "$ATSPI_PYTHON" "$E2E_LIB/atspi.py" "$@"
}
