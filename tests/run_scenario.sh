#!/usr/bin/env bash
# run_scenario.sh HAULER SCRIPT DATA_DIR: plays one scenario with an empty data folder.
# A fixed seed, so a scenario draws the same free start and looks on every run (the rival trucks
# of free drive can push an idle truck into a coin from some starts).
set -u
hauler="$1" script="$2" data="$3"
rm -rf "$data"
mkdir -p "$data"
# The settings file lives in the data folder, written as a first run writes it, so a scenario
# never reads or writes the player's own.
cp "$(dirname "$0")/../content/default_config.json" "$data/config.json" || exit 2
exec "$hauler" --headless --seed "${HAULER_SEED:-1}" --script "$script" --data-dir "$data" \
  --config "$data/config.json"
