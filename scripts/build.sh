#!/usr/bin/env bash
# Configures and builds one preset (release unless told): scripts/build.sh [debug|release|asan]
# JOBS=N builds N steps at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
jobs="${JOBS:-$(nproc)}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build: JOBS must be a positive number, not '$jobs'" >&2; exit 2; }
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
