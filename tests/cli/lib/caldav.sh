# Sourced by the sync tests after cli.sh: a CalDAV server of the test's own on
# 127.0.0.1 (a free port, its configuration and storage in the test's folder),
# stopped when the test ends, also on a failure.
#
#   start_server radicale|xandikos   starts it with the user anna (password s3cret)
#   stop_server                      kills it at once (as a crash would)
#   URL                              the server's address, with a slash at the end

SRV_DIR=$TILVARO_HOME/server
SRV_PID=
SRV_KIND=
mkdir -p "$SRV_DIR"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
URL="http://127.0.0.1:$PORT/"
trap 'stop_server; rm -rf "$TILVARO_HOME"' EXIT

if [[ ! -f "$SRV_DIR/users" ]]; then
    htpasswd -B -b -c "$SRV_DIR/users" anna s3cret 2>/dev/null
fi

start_server() {
    SRV_KIND=$1
    case $1 in
    radicale)
        cat >"$SRV_DIR/config" <<CFG
[server]
hosts = 127.0.0.1:$PORT
${SRV_SSL:-}
[auth]
type = htpasswd
htpasswd_filename = $SRV_DIR/users
htpasswd_encryption = bcrypt
[rights]
type = owner_only
[storage]
filesystem_folder = $SRV_DIR/collections
[logging]
level = warning
CFG
        radicale --config "$SRV_DIR/config" >>"$SRV_DIR/log" 2>&1 &
        ;;
    xandikos)
        # Xandikos has no authentication of its own; it serves one user.
        # Killed while writing, it leaves its git locks behind and answers 500
        # to every later write until they are gone: what its admin would
        # remove after a crash.
        if [[ -d "$SRV_DIR/xandikos" ]]; then
            find "$SRV_DIR/xandikos" -name '*.lock' -delete
        fi
        xandikos --defaults -d "$SRV_DIR/xandikos" -l 127.0.0.1 -p "$PORT" >>"$SRV_DIR/log" 2>&1 &
        ;;
    esac
    SRV_PID=$!
    for _ in $(seq 1 100); do
        if curl -sk -o /dev/null "${SRV_SCHEME:-http}://127.0.0.1:$PORT/" 2>/dev/null; then return 0; fi
        sleep 0.1
    done
    echo "the $1 server did not start:" >&2
    cat "$SRV_DIR/log" >&2
    exit 1
}

stop_server() {
    if [[ -n "$SRV_PID" ]]; then
        kill -9 "$SRV_PID" 2>/dev/null || true
        wait "$SRV_PID" 2>/dev/null || true
        SRV_PID=
    fi
}
