#!/usr/bin/env bash
# tilvaro-cli lunar: known days, the ends of the table, bad arguments.
set -euo pipefail
CLI="$TILVARO_BIN/tilvaro-cli"
export TILVARO_HOME=$(mktemp -d)
trap 'rm -rf "$TILVARO_HOME"' EXIT
fail=0

expect_line() {  # FROM expected-line
    local got
    got=$("$CLI" lunar "$1")
    if [[ "$got" != "$2" ]]; then
        echo "lunar $1: got '$got', expected '$2'" >&2
        fail=1
    fi
}

T=$'\t'
expect_line 2008-02-07 "2008-02-07${T}101${T}正月初一${T}戊子鼠"
expect_line 2008-02-06 "2008-02-06${T}1230${T}腊月三十${T}丁亥猪"
expect_line 2020-05-23 "2020-05-23${T}-401${T}闰四初一${T}庚子鼠"
expect_line 2033-12-22 "2033-12-22${T}-1101${T}闰冬初一${T}癸丑牛"
expect_line 1901-01-01 "1901-01-01${T}1111${T}冬月十一${T}庚子鼠"
expect_line 2050-12-31 "2050-12-31${T}1118${T}冬月十八${T}庚午马"
expect_line 1900-12-31 "1900-12-31${T}0${T}${T}"
expect_line 2051-01-01 "2051-01-01${T}0${T}${T}"
expect_line 2008-2-7 "2008-02-07${T}101${T}正月初一${T}戊子鼠"

# A range: one line per day, in order, across the start of the table.
range=$("$CLI" lunar 1900-12-30 1901-01-02)
expected="1900-12-30${T}0${T}${T}
1900-12-31${T}0${T}${T}
1901-01-01${T}1111${T}冬月十一${T}庚子鼠
1901-01-02${T}1112${T}冬月十二${T}庚子鼠"
if [[ "$range" != "$expected" ]]; then
    echo "range across 1901: got"$'\n'"$range" >&2
    fail=1
fi

# The whole table: one line per day.
count=$("$CLI" lunar 1901-01-01 2050-12-31 | wc -l)
if [[ "$count" != 54787 ]]; then
    echo "whole table: $count lines" >&2
    fail=1
fi

for bad in "2008-02-30" "tomorrow" "2008-02-07 2008-02-01" "2008-02-07x"; do
    # shellcheck disable=SC2086
    if "$CLI" lunar $bad >/dev/null 2>&1; then
        echo "lunar $bad succeeded" >&2
        fail=1
    fi
done
if "$CLI" lunar >/dev/null 2>&1; then
    echo "lunar without a date succeeded" >&2
    fail=1
fi
exit $fail
