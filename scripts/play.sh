#!/usr/bin/env bash
# Sets up the machine, builds the release build and starts the game: the desktop player when a
# display is there, else a headless demo drive that prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs="${JOBS:-$(nproc)}"
if [ ! -x build/release/hauler ]; then
  echo "play: building the game for the first time: about 4 minutes with 15 cores, longer with fewer"
  echo "play: ($jobs steps at once; JOBS=N sets how many); later runs rebuild only what changed"
fi
# The build's own progress lines show how far it is.
JOBS="$jobs" ./scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/hauler "$@"
fi
echo "play: no display found; running the headless demo drive instead"
# The demo sets its own choices, so it plays in a folder of its own and leaves the player's
# progress alone.
demo_data=$(mktemp -d)
trap 'rm -rf "$demo_data"' EXIT
./build/release/hauler --headless --script content/demo/demo.script --verbose --data-dir "$demo_data" "$@"
