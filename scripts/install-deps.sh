#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need.
# Safe to run twice: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  # Build tools.
  cmake g++ pkg-config make
  ninja-build                 # fast incremental builds (scripts honour CMAKE_GENERATOR)
  clang-format                # scripts/format.sh: the house style, checked by the tests
  clang libclang-rt-14-dev    # fuzz/: libFuzzer and the sanitizer runtimes come with clang
  # Qt: widgets, sound playback for reminders, SVG icons, printing (Qt Print
  # Support comes with qt6-base-dev); qt6-tools-dev and the
  # l10n tools for the translation and resource tooling; the image plugins for
  # the BMP/ICO pictures skins and calendar icons use.
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools
  qt6-image-formats-plugins
  libsqlite3-dev              # the data file is an SQLite image
  zlib1g-dev                  # note text and backup compression
  libssl-dev                  # MD5 check values, PBKDF2, the file's cipher
  libsodium-dev               # scrypt, the key derivation of the data files
  libicu-dev                  # Unicode case folding for search
  libical-dev                 # iCalendar import and export
  libgtest-dev libgmock-dev   # unit tests
  libbenchmark-dev            # bench/
  libxcb1-dev libx11-dev      # X11 window states of the desktop widgets
  libxcb-keysyms1-dev         # global hot keys: keysyms to keycodes for the key grabs
  # Sound files play through GStreamer under Qt Multimedia.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu-core fonts-noto-cjk  # the skins' Latin and Chinese (lunar) texts
  # Whole-process tests: a virtual X server, window manager, compositor, input
  # injection, window queries and screenshots.
  xvfb xauth xdotool x11-utils openbox xcompmgr imagemagick
  x11-xserver-utils           # xmodmap: the hot keys follow a new keyboard map
  # Reminders post desktop notifications over the session bus (Qt D-Bus comes
  # with qt6-base-dev); their tests start a private bus with dbus-daemon.
  dbus-daemon
  trayer                      # a system tray (XEmbed) for the tray icon tests
  faketime                    # the desktop clock's test runs the program on a clock set just before midnight
  # The accessibility test reads the program as a screen reader does, over
  # AT-SPI: its bus (started in the test's private session) and pyatspi.
  at-spi2-core python3-pyatspi
  orca                        # the screen reader itself reads the program in tests/e2e/orca_speech.sh (speech to its log)
  python3                     # the tests read data files back with sqlite3 and zlib
  python3-html5lib            # the exported HTML pages are read back as a browser parses them
  poppler-utils               # the printed month is read back from its PDF (pdfinfo, pdftotext, pdftoppm)
  python3-icalendar python3-dateutil  # an independent expansion of iCalendar rules in tests/cli/exchange.sh
                              # and of the repeat rules in tests/core/calendar/RicherRepeatTest.cpp
  khal calcurse               # other calendar programs read our iCalendar exports in tests/cli/exchange_peers.sh
  libxml2-dev                 # the CalDAV client reads the servers' multistatus answers
  # The CalDAV sync is tested end to end against real servers on 127.0.0.1,
  # with htpasswd users.
  radicale apache2-utils xandikos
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
