#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (play it: python3 -m http.server -d build/web)
# and the headless runner for Node (build/web/hauler-node.js).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --web
export NODE_PATH=/usr/share/nodejs
prefixes="$(./scripts/web_libs.sh)"
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DHAULER_WEB_PREFIXES="$prefixes" -DBUILD_TESTING=ON -DHAULER_BENCH=OFF >/dev/null
cmake --build build/web -j "${HAULER_WEB_JOBS:-$(nproc)}"
