#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run twice: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config make
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools
  qt6-image-formats-plugins
  libsqlite3-dev zlib1g-dev libssl-dev libical-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # libxcb1-dev: the desktop widgets send their stacking hints over xcb.
  libxcb-keysyms1-dev libxcb1-dev libxkbcommon-dev libx11-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu-core fonts-noto-cjk
  xvfb xauth xdotool x11-utils openbox xcompmgr trayer imagemagick poppler-utils
  python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# An old or empty package list makes apt-get install fail; refresh it once.
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
