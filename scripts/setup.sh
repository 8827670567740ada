#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs, and what
# the benchmark's comparison runs. Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  # building
  build-essential cmake ninja-build ccache pkg-config lld
  libjsoncpp-dev libpcre2-dev libxml2-dev libcurl4-openssl-dev libssl-dev libsecret-1-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 libqt6opengl6-dev libgl1-mesa-dev
  libfontconfig-dev
  # the X server's keyboard indicators, which tell the status bar whether Caps, Num, Scroll and
  # Kana lock are on
  libx11-dev
  # tests and benchmarks (openssl's test server for the version check, the desktop's
  # association tools for the file types, fontconfig's list of the fonts); clang with its sanitizer and libFuzzer runtimes for
  # the fuzz targets, xxd to print their findings
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  miller sqlite3 openssl xdg-utils shared-mime-info fontconfig
  clang libclang-rt-14-dev xxd
  # printed pages read back from PDF files (and rendered page by page); a private print server
  # for printing to a named printer, and the print server's library the program asks of a
  # queue's state
  qt6-pdf-dev poppler-utils cups-daemon cups-client libcups2-dev
  # HTML items: the browser engine and the channel its page script talks to the program on
  qt6-webengine-dev qt6-webchannel-dev
  # a private session bus, on which the tests stand in for the desktop's file manager, and a
  # keyring of their own on it for the web account's password (dbus-send asks the bus)
  dbus-daemon dbus-bin gnome-keyring
  # running: the toolkit's platform plugins (xcb and offscreen) and its Japanese translations,
  # the fonts the program draws with, a virtual display for trying it without a screen
  qt6-qpa-plugins qt6-translations-l10n
  fonts-ipafont fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb xauth locales
  # driving and photographing the program on the virtual display; another program's window
  # (xlogo) for the tests that run the program on a private X server
  xdotool x11-apps imagemagick
  # the tests that run the program on a private X server: its window manager, and the XTest
  # extension's library through which they send keys as a keyboard does; the window system's
  # event layout, through which the program finds the keys sent to a window that is gone
  openbox libxtst-dev libxcb1-dev
  # the desktop's input method those tests start for themselves (and for trying Japanese input
  # by hand): fcitx5, its Japanese engine mozc, and the toolkit's module that types through it
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6
  # outside programs: the desktop's opener and launcher (xdg-open, xdg-mime, gio), and the local
  # dictionary server with the English-Japanese dictionaries (dictfmt builds the tests' own)
  xdg-utils libglib2.0-bin
  dictd dictfmt dict-freedict-eng-jpn dict-freedict-jpn-eng
  # the generated search CGI, run by the tests: perl and its Jcode module
  perl libjcode-pm-perl
  # the tests of files and folders shared through an access list make them with setfacl
  acl
  # pictures: the imaging library (GraphicsMagick's Magick++) and EXIF thumbnails
  libgraphicsmagick++1-dev libexif-dev
)

fail() { echo "setup.sh: $*" >&2; exit 1; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  elif [ ${#missing[@]} -gt 0 ]; then
    fail "cannot install ${missing[*]}: not root and no sudo; install them as root, then run this again"
  fi
fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  "${SUDO[@]}" apt-get update -qq || fail "apt-get update failed; cannot install ${missing[*]}"
  if ! "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    # Name the packages that cannot be installed, one at a time.
    for p in "${missing[@]}"; do
      "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 ||
        fail "cannot install package $p"
    done
  fi
fi

# A decimal-comma locale, for the tests that check numbers never follow the desktop's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${SUDO[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || fail "cannot make the de_DE.UTF-8 locale"
fi
