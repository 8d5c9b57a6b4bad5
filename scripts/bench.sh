#!/usr/bin/env bash
# Builds the release build and runs every benchmark; each prints `name: value unit` lines.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release >/dev/null
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # The render bench needs a window: a virtual display with software GL when there is none.
  if [[ "$(basename "$b")" == bench_render_* && -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$b" "$@"
  else
    "$b" "$@"
  fi
done
if [ -x build/release/hauler ] && command -v xvfb-run >/dev/null; then
  echo "== desktop frame time (Xvfb, software GL)"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    ./build/release/hauler --scene 2 --no-vsync --bench-frames 300 --data-dir "$(mktemp -d)"
fi
