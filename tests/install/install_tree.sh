#!/usr/bin/env bash
# install_tree.sh BUILD_DIR WORK_DIR: installs into a fresh prefix and plays one headless second
# from there, with no hint where the content is, from a folder that is not the source tree.
set -euo pipefail
build="$1" work="$2"
rm -rf "$work"
mkdir -p "$work/home"
cmake --install "$build" --prefix "$work/usr" >"$work/install.log"
prefix="$work/usr"
for f in games/hauler share/games/hauler/build.json share/games/hauler/scenes/gameplay.json \
         share/man/man6/hauler.6.gz share/doc/hauler/copyright \
         share/applications/io.hauler.Hauler.desktop share/metainfo/io.hauler.Hauler.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.hauler.Hauler.svg \
         share/icons/hicolor/256x256/apps/io.hauler.Hauler.png; do
  [ -e "$prefix/$f" ] || { echo "install tree lacks $f"; exit 1; }
done
[ ! -e "$prefix/share/hauler" ] || { echo "content installed where the player's data goes"; exit 1; }
source "$(dirname "$0")/run_installed.sh"
run_installed "$prefix" "$work"
