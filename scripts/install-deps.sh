#!/usr/bin/env bash
# Installs what building, running and testing Tandrell needs on Debian 12 (bookworm).
set -euo pipefail

packages=(
  build-essential cmake ninja-build # the compiler, CMake and Ninja (scripts/build.sh)
  qt6-base-dev libgl-dev            # Qt 6 (Widgets, Network, Test) and the OpenGL headers it asks for
  qt6-wayland                       # Qt's Wayland backend: native windows on a Wayland desktop
  librsvg2-bin                      # rsvg-convert: the build renders the SVG icon to PNGs
  libgtest-dev                      # GoogleTest
  fontconfig fonts-dejavu-core      # a font for the offscreen and Xvfb runs of the Qt tests
  rsync time bc                     # bench/run.sh: rsync to compare with, time and bc to measure
  strace                            # bench/run.sh: system calls per file of a Twyn
  xvfb openbox xdotool x11-utils    # bench/run.sh --gui and scripts/screenshots.sh: X server,
                                    # window manager, keys, xprop
  imagemagick                       # scripts/screenshots.sh: the pictures
  fusefat dosfstools                # a FAT file system in user space for the tests of real media
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
