#!/usr/bin/env bash
# run_scenario.sh HAULER SCRIPT DATA_DIR: plays one scenario with an empty data folder.
set -u
hauler="$1" script="$2" data="$3"
rm -rf "$data"
mkdir -p "$data"
exec "$hauler" --headless --script "$script" --data-dir "$data"
