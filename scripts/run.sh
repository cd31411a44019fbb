#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tilvaro. The build tree only
# provides the resources: without TILVARO_HOME the program keeps its settings
# and data in $XDG_DATA_HOME/tilvaro (~/.local/share/tilvaro), so deleting
# build/ keeps every account (README: "Where things are kept").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/tilvaro "$@"
