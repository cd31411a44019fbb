#!/usr/bin/env bash
# Rebuilds the default resources committed under resources/ (the Longhorn main
# skin, the icons, the reminder sounds, the program icon and desktop entry) and
# the contact sheet docs/screenshots/skin-longhorn.png, by building and running
# tools/resgen. The ordinary build never runs the generator; run this after
# changing it and commit what it writes.
#
#   tools/resgen/regenerate.sh            # build dir: build-resgen (or $BUILD_DIR)
#   tools/resgen/regenerate.sh --no-sheet # leave the contact sheet alone
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SRC/build-resgen}
JOBS=${JOBS:-2}

cmake -S "$SRC" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DTILVARO_BUILD_UI=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target tilvaro_resgen
# Fonts and drawing need no display.
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tools/resgen/tilvaro_resgen" "$SRC" "$@"
echo "Resources rewritten; review them with: git -C \"$SRC\" status resources docs"
