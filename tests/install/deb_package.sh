#!/usr/bin/env bash
# deb_package.sh BUILD_DIR WORK_DIR: builds the Debian package, checks its metadata, unpacks it
# into a temporary root and plays one headless second with the unpacked binary.
set -euo pipefail
build="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/hauler_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2-2.0-0 libsdl2-mixer libbullet fonts-dejavu-core libsqlite3; do
  grep -q "$need" <<<"$depends" || { echo "Depends lacks $need: $depends"; exit 1; }
done
dpkg-deb -x "$deb" "$work/root"
[ -e "$work/root/usr/share/applications/io.hauler.Hauler.desktop" ] || { echo "no desktop entry"; exit 1; }
source "$(dirname "$0")/run_installed.sh"
run_installed "$work/root/usr" "$work"
