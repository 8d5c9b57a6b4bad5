#!/usr/bin/env bash
# run_node_scenario.sh NODE HAULER_JS SCRIPT DATA_DIR: one scenario on the Node build, with an empty
# data folder and the same fixed seed as the native scenario runs.
set -u
node="$1" hauler="$2" script="$3" data="$4"
rm -rf "$data"
mkdir -p "$data"
# Node's own fetch would be picked over reading the .wasm from disk.
exec "$node" --no-experimental-fetch "$hauler" --headless --seed "${HAULER_SEED:-1}" --script "$script" \
  --data-dir "$data"
