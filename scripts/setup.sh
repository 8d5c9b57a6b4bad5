#!/usr/bin/env bash
# Installs the system packages the build needs; quiet and quick when all are present.
#   scripts/setup.sh [--web]     --web: also the browser build's (Emscripten, Chromium, tclsh)
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libepoxy-dev libpng-dev libjpeg-dev
  librecast-dev libcpp-httplib-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream librsvg2-bin dpkg-dev file lintian
  xvfb xauth libgl1-mesa-dri
)
if [ "${1:-}" = "--web" ]; then
  # The browser build and its tests: Emscripten, the tools that unpack and build Debian's source
  # packages of the libraries (SQLite's amalgamation wants tclsh), headless Chromium.
  packages+=(emscripten nodejs tcl chromium chromium-driver xz-utils)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
