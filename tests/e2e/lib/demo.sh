# Sourced by the demo tools (tools/seed_demo/*.sh): the programs of a build, a
# work folder removed at the end with everything started in it, a program
# folder with the demo account, and the desktop the pictures are taken of.
# Loads account.sh and xvfb.sh.
# shellcheck source=account.sh
. "$(dirname "${BASH_SOURCE[0]}")/account.sh"
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# demo_begin BUILD_DIR: sets BIN (absolute), WORK, PIDS and APP (the
# program's pid, ended first at the end) and the program folder (home_setup).
demo_begin() {
    BIN=$(cd "$1" && pwd)
    WORK=$(mktemp -d)
    PIDS=()
    APP=""
    trap demo_cleanup EXIT
    home_setup "$WORK"
}

demo_cleanup() {
    local p
    # The program writes its settings as it ends: it is gone before the
    # folder is removed.
    if [ -n "$APP" ]; then
        kill "$APP" 2>/dev/null || true
        wait "$APP" 2>/dev/null || true
    fi
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$WORK"
}

# demo_account [YEAR MONTH [COUNT]]: the account anna (password "secret"),
# logged in automatically; with a month, filled with the demo items of that
# month (COUNT appointments, else the demo's own number).
demo_account() {
    new_account "$BIN/tilvaro-cli" anna secret || return 1
    if [ $# -ge 2 ]; then
        # shellcheck disable=SC2086
        printf 'secret\n' | "$BIN/tilvaro_seed_demo" "$TILVARO_HOME" anna "$1" "$2" ${3:-} || return 1
    fi
    auto_login "$BIN/tilvaro-cli" anna secret
}

# demo_config "SECTION KEY VALUE"...: settings for the picture.
demo_config() {
    local kv
    for kv in "$@"; do
        # shellcheck disable=SC2086
        "$BIN/tilvaro-cli" config set $kv >/dev/null || return 1
    done
}

# demo_desktop SCREEN: Xvfb, openbox and xcompmgr with a plain wallpaper.
demo_desktop() {
    xvfb_desktop "$WORK" "$1" || return 1
    xvfb_compositor
}
