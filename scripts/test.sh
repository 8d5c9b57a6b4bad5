#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: scripts/test.sh [debug|release|asan]
# JOBS=N runs N build steps and N tests at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
./scripts/setup.sh
./scripts/build.sh "$preset"
ctest --preset "$preset" -j "${JOBS:-$(nproc)}"
