#!/usr/bin/env bash
# run_window_scenario.sh HAULER SCRIPT DIR PNG...: plays a script in a window (under the caller's
# display) from DIR with an empty data folder, then checks that each named screenshot was written.
# HAULER_WINDOW_ARGS adds options (a window size: "--width 1080 --height 720").
set -u
hauler="$1" script="$2" dir="$3"
shift 3
rm -rf "$dir"
mkdir -p "$dir/data"
cd "$dir" || exit 2
# shellcheck disable=SC2086 # the options are words
"$hauler" --seed "${HAULER_SEED:-1}" ${HAULER_WINDOW_ARGS:-} --script "$script" --data-dir "$dir/data" || exit $?
for png in "$@"; do
  if [ ! -s "$png" ]; then
    echo "no screenshot $png was written" >&2
    exit 1
  fi
done
echo "screenshots written: $*"
