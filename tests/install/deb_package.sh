#!/usr/bin/env bash
# deb_package.sh BUILD_DIR WORK_DIR: builds the Debian package, checks its metadata and runs
# lintian on it, unpacks it into a temporary root and plays one headless second with the unpacked
# binary.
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
for f in usr/games/hauler usr/share/games/hauler/build.json usr/share/applications/io.hauler.Hauler.desktop \
         usr/share/doc/hauler/copyright usr/share/doc/hauler/changelog.Debian.gz \
         usr/share/man/man6/hauler.6.gz; do
  [ -e "$work/root/$f" ] || { echo "the package lacks /$f"; exit 1; }
done
# Debian's own checks: any error or warning fails.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; echo "lintian found faults in $deb"; exit 1; }
  cat "$work/lintian.log"
  echo "lintian: clean"
else
  echo "lintian is not installed (scripts/setup.sh installs it)"; exit 1
fi
source "$(dirname "$0")/run_installed.sh"
run_installed "$work/root/usr" "$work"
