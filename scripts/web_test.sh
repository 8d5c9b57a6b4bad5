#!/usr/bin/env bash
# Builds the browser build and runs its tests (headless Chromium, and the runner on Node).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web.sh
ctest --test-dir build/web -L web -j "${HAULER_WEB_TEST_JOBS:-4}" --output-on-failure
