# Sourced by the whole-process tests and the demo tools: a program folder and
# accounts in it, and the remembered password digest that automatic login
# needs, computed here from its definition and not by the program (MD5, as
# upper-case hexadecimal, of the uuencode line of the xxencode line of the
# password).

# home_setup WORK [FOLDER]: the program folder (FOLDER, else WORK/home) and the
# per-user folders (settings key, the runtime folder of the single-instance
# socket) inside WORK, exported for every program the script starts.
home_setup() {
    export TILVARO_HOME=${2:-$1/home} XDG_CONFIG_HOME=$1/xdg XDG_RUNTIME_DIR=$1/run
    mkdir -p "$TILVARO_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

TLV_UU_TABLE='`!"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
TLV_XX_TABLE='+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'

# encode_line TABLE TEXT: the single-line codec (count character, then four
# characters per three bytes, the last group padded with zero bytes).
encode_line() {
    local table=$1 text=$2 out bytes n i a b c
    mapfile -t bytes < <(printf '%s' "$text" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d')
    n=${#bytes[@]}
    out=${table:n:1}
    for ((i = 0; i < n; i += 3)); do
        a=${bytes[i]}
        b=${bytes[i + 1]:-0}
        c=${bytes[i + 2]:-0}
        out+=${table:a >> 2:1}${table:((a & 3) << 4) | (b >> 4):1}
        out+=${table:((b & 15) << 2) | (c >> 6):1}${table:c & 63:1}
    done
    printf '%s' "$out"
}

md5_upper() { printf '%s' "$1" | md5sum | cut -c1-32 | tr 'a-f' 'A-F'; }

# password_digest PASSWORD
password_digest() {
    md5_upper "$(encode_line "$TLV_UU_TABLE" "$(encode_line "$TLV_XX_TABLE" "$1")")"
}

# account_codec_ok: the codec against known values, before it is trusted.
account_codec_ok() {
    [ "$(encode_line "$TLV_UU_TABLE" abc)" = '#86)C' ] &&
        [ "$(encode_line "$TLV_XX_TABLE" abc)" = '1MK7X' ] &&
        [ "$(md5_upper "$(encode_line "$TLV_XX_TABLE" ABC)")" = 1BC39DCCAECF95757AC1029C44A37FBF ]
}

# auto_login CLI NAME PASSWORD: config.ini logs NAME in at start without
# asking, straight to the main window (no splash).
auto_login() {
    local cli=$1 name=$2 kv
    for kv in "bAutoLogin 1" "LoginName $name" "bShowSplash 0" "bShowMainformOfterStart 1" \
        "LoginPassWd $(password_digest "$3")"; do
        # shellcheck disable=SC2086
        "$cli" config set CUSTOM_CONFIG $kv >/dev/null || return 1
    done
}

# new_account CLI NAME PASSWORD [auto]: creates the account; with "auto",
# config.ini also logs it in at start (auto_login).
new_account() {
    printf '%s\n' "$3" | "$1" account create "$2" >/dev/null || return 1
    [ "${4:-}" != auto ] || auto_login "$1" "$2" "$3"
}
