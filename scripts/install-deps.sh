#!/usr/bin/env bash
# Installs what building, running and testing Tandrell needs on Debian 12 (bookworm).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev            # Qt 6 Widgets and the OpenGL headers its CMake files ask for
  qt6-wayland                       # Qt's Wayland backend: native windows on a Wayland desktop
  librsvg2-bin                      # rsvg-convert: the build renders the SVG icon to PNGs
  libgtest-dev                      # GoogleTest
  fontconfig fonts-dejavu-core      # a font for the offscreen and Xvfb runs of the tests
  xvfb xauth                        # a real X server for the end-to-end window test
  openbox xdotool x11-utils imagemagick  # scripts/screenshots.sh: window manager, keys, pictures
  rsync time bc                     # the benchmark: rsync to compare with, time and bc to measure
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
