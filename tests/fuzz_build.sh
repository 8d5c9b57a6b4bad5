#!/usr/bin/env bash
# fuzz_build.sh SOURCE_DIR: configures and builds the fuzz preset as the README says, then runs
# each libFuzzer harness once over its seed corpus, so neither the preset nor a harness breaks
# unnoticed. Skipped (77) where clang is not installed.
set -euo pipefail
src="$1"
command -v clang++ >/dev/null || { echo "clang++ not found: skipped"; exit 77; }
cd "$src"
# A quarter of the machine: the rest of the suite runs beside this build.
jobs=$(( $(nproc) / 4 > 0 ? $(nproc) / 4 : 1 ))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  harness="build/fuzz/fuzz/$name"
  [ -x "$harness" ] || { echo "no harness built for corpus $name"; exit 1; }
  "$harness" -runs=0 "$corpus" 2>&1 | tail -1
done
