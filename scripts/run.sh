#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tilvaro. The build tree is a
# portable installation: without TILVARO_HOME the program keeps its settings
# and data there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/tilvaro "$@"
