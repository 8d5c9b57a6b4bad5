#!/usr/bin/env bash
# run_unprivileged.sh BINARY FILTER: runs the GoogleTest cases FILTER of BINARY as the user nobody
# (no capabilities, no extra groups), as an ordinary player would run the game. Skipped where this
# cannot be done: not root, or no setpriv.
set -u
binary="$1" filter="$2"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "skipped: needs root and setpriv to become nobody"
  exit 0
fi
# nobody may not reach the build tree: a copy in a folder it can read.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$binary" "$dir/"
chmod 755 "$dir" "$dir/$(basename "$binary")"
out=$(cd "$dir" && HOME="$dir" setpriv --reuid=nobody --regid=nogroup --clear-groups \
  --inh-caps=-all --bounding-set=-all --no-new-privs \
  "$dir/$(basename "$binary")" --gtest_filter="$filter" 2>&1)
status=$?
echo "$out"
if [ $status -ne 0 ]; then exit $status; fi
# A case that skipped itself did not run as nobody.
if echo "$out" | grep -q "SKIPPED"; then
  echo "the cases skipped themselves: not run unprivileged"
  exit 1
fi
echo "$out" | grep -q "PASSED" || exit 1
