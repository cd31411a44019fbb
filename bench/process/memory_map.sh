#!/usr/bin/env bash
# Where the resident memory of the running program is: the account of
# big_account.sh (COUNT appointments, 2,000 todo items, 2,000 notes),
# automatic login, the desktop calendar shown, no desktop clock, no window
# manager. AFTER seconds (default 12) after exec it prints VmRSS, the kernel's
# sum (smaps_rollup), the resident kilobytes per kind of mapping (anonymous
# memory of the heap and the threads' arenas, thread stacks, each library's
# pages, SysV shared memory of the X server's images, other files), and
# glibc's malloc_info of the process (through gdb, into WORK/out.log) summed
# per arena: what each arena holds and what it keeps free.
#   bench/process/memory_map.sh BUILD_DIR [COUNT [AFTER]]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tests/e2e/lib/demo.sh
. "$HERE/../../tests/e2e/lib/demo.sh"
# shellcheck source=big_account.sh
. "$HERE/big_account.sh"
COUNT=${2:-10000}
AFTER=${3:-12}
demo_begin "$1"
big_account "$BIN" "$WORK" "$COUNT"
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskClock 0 >/dev/null
"$BIN/tilvaro-cli" config set CUSTOM_CONFIG bShowDeskCal "${DESKCAL:-1}" >/dev/null
xvfb_start "$WORK" 1280x800x24
PIDS+=("$XVFB_PID")
ls -l "$TILVARO_HOME/Data" >&2
"$BIN/tilvaro" >"$WORK/out.log" 2>&1 &
APP=$!
sleep "$AFTER"
grep -E '^(VmRSS|RssAnon|RssFile|RssShmem|Threads)' "/proc/$APP/status"
echo "--- smaps_rollup"
grep -E '^(Rss|Pss|Private_Dirty|Anonymous)' "/proc/$APP/smaps_rollup"
echo "--- resident kB per mapping kind (largest first)"
awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
        name = $6
        if (name == "") name = "[anonymous]"
        sub(/.*\//, "", name)
        sub(/\.so.*/, ".so", name)
        size = 0
        next
    }
    /^Size:/ { size = $2 }
    /^Rss:/ {
        # A large anonymous mapping of its own is one large allocation (the
        # database image): listed by its size, not with the small ones.
        if (name == "[anonymous]" && $2 > 4096) big[size] += $2
        else rss[name] += $2
    }
    END {
        for (n in rss) if (rss[n] >= 256) printf "%8d %s\n", rss[n], n
        for (s in big) printf "%8d [anonymous mapping of %d kB]\n", big[s], s
    }' "/proc/$APP/smaps" | sort -rn
echo "--- malloc_info per arena (kB): in use / kept free"
gdb -p "$APP" -batch -ex 'call (int) malloc_info(0, stderr)' >/dev/null 2>&1 || true
sleep 0.2
awk '
    /<heap nr=/ { match($0, /nr="[0-9]+"/); nr = substr($0, RSTART + 4, RLENGTH - 5) }
    /<system type="current"/ { match($0, /size="[0-9]+"/); cur[nr] = substr($0, RSTART + 6, RLENGTH - 7) }
    /<total type="fast"|<total type="rest"/ { match($0, /size="[0-9]+"/); fr[nr] += substr($0, RSTART + 6, RLENGTH - 7) }
    /^<\/heap>/ { printf "arena %s: %d / %d\n", nr, (cur[nr] - fr[nr]) / 1024, fr[nr] / 1024 }
    /<total type="mmap"/ { match($0, /size="[0-9]+"/); printf "mmapped chunks: %d\n", substr($0, RSTART + 6, RLENGTH - 7) / 1024 }
' "$WORK/out.log"
kill -TERM "$APP" 2>/dev/null || true
wait "$APP" || true
APP=""
