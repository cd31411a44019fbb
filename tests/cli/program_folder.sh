#!/usr/bin/env bash
# Where a build keeps the user's data: a start from a build tree (as
# scripts/run.sh does) puts the accounts into $XDG_DATA_HOME/tilvaro, so that
# deleting the build tree keeps them; only a folder marked portable keeps them
# beside the executable, and TILVARO_HOME comes before both.
set -euo pipefail

BIN=${TILVARO_BIN:?TILVARO_BIN must name the folder of tilvaro-cli}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset TILVARO_HOME
export HOME=$work/home XDG_DATA_HOME=$work/xdg
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A build tree of its own: the executable and the resources it stages.
stage_build() {
  mkdir -p "$work/build"
  cp "$BIN/tilvaro-cli" "$work/build/"
  local entry
  for entry in Res icon mainskins PluginSkins; do
    [ -e "$BIN/$entry" ] && cp -r "$BIN/$entry" "$work/build/"
  done
}

stage_build
printf 'secret\n' | "$work/build/tilvaro-cli" account create anna >/dev/null
data=$XDG_DATA_HOME/tilvaro
[ -f "$data/Data/anna.qvdat" ] || fail "the account is not in \$XDG_DATA_HOME/tilvaro/Data"
[ -f "$data/Res/resd.dll" ] || fail "the program folder was not filled with the resources"
for own in Data config.ini DataBackup; do
  [ ! -e "$work/build/$own" ] || fail "the build tree holds $own"
done

# rm -rf build and a new build: the account is still there.
rm -rf "$work/build"
stage_build
printf 'secret\n' | "$work/build/tilvaro-cli" account check anna >/dev/null ||
  fail "the account was lost with the build tree"

# Without XDG_DATA_HOME: ~/.local/share/tilvaro.
printf 'secret\n' | env -u XDG_DATA_HOME "$work/build/tilvaro-cli" account create dora >/dev/null
[ -f "$HOME/.local/share/tilvaro/Data/dora.qvdat" ] || fail "without XDG_DATA_HOME dora is not in ~/.local/share/tilvaro"

# A portable installation made on purpose keeps its data beside the executable.
touch "$work/build/portable"
printf 'secret\n' | "$work/build/tilvaro-cli" account create bob >/dev/null
[ -f "$work/build/Data/bob.qvdat" ] || fail "the portable installation does not hold bob"
[ ! -e "$data/Data/bob.qvdat" ] || fail "bob went to \$XDG_DATA_HOME although the folder is portable"

# TILVARO_HOME comes first.
printf 'secret\n' | TILVARO_HOME=$work/elsewhere "$work/build/tilvaro-cli" account create eve >/dev/null
[ -f "$work/elsewhere/Data/eve.qvdat" ] || fail "TILVARO_HOME was not used"

[ "$failures" -eq 0 ]
