# Sourced by the whole-process tests of the desktop widgets: where a window
# stands, whether the window manager framed it, and a fingerprint of what it
# shows.

# window_geometry ID: prints "X Y WIDTH HEIGHT" (absolute, in pixels).
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# window_undecorated ID: true when the window manager drew no frame around
# it (no frame extents, or all of them 0).
window_undecorated() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true)
    ! grep -q '=' <<<"$extents" || grep -q '= 0, 0, 0, 0' <<<"$extents"
}

# window_shot ID FILE [CROP]: the window's own pixels into FILE (PNG),
# optionally cropped (WxH+X+Y); prints a hash of the pixels.
window_shot() {
    local id=$1 file=$2 crop=${3:-}
    import -window "$id" "$file" 2>/dev/null || return 1
    if [ -n "$crop" ]; then
        convert-im6.q16 "$file" -crop "$crop" +repage "$file" || return 1
    fi
    identify -format '%#' "$file"
}
