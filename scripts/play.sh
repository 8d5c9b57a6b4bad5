#!/usr/bin/env bash
# Sets up the machine, builds the release build and starts the game: the desktop player when a
# display is there, else a headless demo drive that prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/hauler "$@"
fi
echo "play: no display found; running the headless demo drive instead"
exec ./build/release/hauler --headless --script content/demo/demo.script --verbose "$@"
