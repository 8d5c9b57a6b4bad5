#!/usr/bin/env bash
# Sets up the machine, builds the release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release
exec ./build/release/hauler "$@"
