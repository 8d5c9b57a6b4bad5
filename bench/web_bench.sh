#!/usr/bin/env bash
# Figures of the browser build beside the native ones from the same run:
#   bench/web_bench.sh     (after ./scripts/web.sh and the release build)
# download size (gzip), page open to the first drawn frame, the Node runner's headless frame of
# level 1 and free drive against the native binary, and the browser's level-1 frame against the
# native player under Xvfb. Every line ends "name: value unit".
set -euo pipefail
cd "$(dirname "$0")/.."
web=build/web native=build/release/hauler
[ -f "$web/hauler.wasm" ] || { echo "web_bench: build it first: ./scripts/web.sh" >&2; exit 2; }
[ -x "$native" ] || { echo "web_bench: build it first: ./scripts/build.sh" >&2; exit 2; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

gz() { gzip -9 -c "$1" | wc -c; }
wasm=$(gz "$web/hauler.wasm") data=$(gz "$web/hauler.data") js=$(( $(gz "$web/hauler.js") + $(gz "$web/page.js") + $(gz "$web/index.html") ))
total=$((wasm + data + js))
echo "download_wasm_gzip: $((wasm / 1024)) KiB"
echo "download_data_gzip: $((data / 1024)) KiB"
echo "download_total_gzip: $(awk "BEGIN {printf \"%.2f\", $total / 1048576}") MB (goal <= 12)"

node bench/web/page_bench.js "$web" first-frame 3

# A headless frame: the same script run for 5 s and for 50 s of game time (inside the level's time
# limit, so it still plays); the difference is
# 2,700 frames of play, start-up left out (the best of three runs each).
level_script() {  # MODE SECONDS
  if [ "$1" = level1 ]; then
    printf 'store string Mode "challange"\nstore int LEVEL 1\nstore int SELECTEDPlayer 0\nload gameplay\nhold throttle 0.6 %s\n' "$2"
  else
    printf 'store string Mode "free"\nstore int selectMode 0\nstore int SELECTEDPlayer 0\nload gameplay\nhold throttle 0.6 %s\n' "$2"
  fi
}
run_ms() {  # RUNNER... : wall ms of one run
  local s e
  s=$(date +%s%N)
  if ! "$@" >"$tmp/run.log" 2>&1; then
    echo "web_bench: a run failed: $*" >&2
    tail -3 "$tmp/run.log" >&2
    touch "$tmp/failed"
  fi
  e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
}
frame_us() {  # WHICH MODE
  local which="$1" mode="$2" short long best_s=999999999 best_l=999999999 i
  level_script "$mode" 5 > "$tmp/short.script"
  level_script "$mode" 50 > "$tmp/long.script"
  for i in 1 2 3; do
    for len in short long; do
      rm -rf "$tmp/data"
      if [ "$which" = node ]; then
        ms=$(run_ms node --no-experimental-fetch "$web/hauler-node.js" --headless --seed 1 --script "$tmp/$len.script" --data-dir "$tmp/data")
      else
        ms=$(run_ms "$native" --headless --seed 1 --script "$tmp/$len.script" --data-dir "$tmp/data")
      fi
      if [ "$len" = short ]; then [ "$ms" -lt "$best_s" ] && best_s=$ms; else [ "$ms" -lt "$best_l" ] && best_l=$ms; fi
    done
  done
  echo $(( (best_l - best_s) * 1000 / 2700 ))
}
for mode in level1 free_drive; do
  n=$(frame_us native "$mode") w=$(frame_us node "$mode")
  [ -f "$tmp/failed" ] && exit 1
  echo "headless_${mode}_frame_native: $n us"
  echo "headless_${mode}_frame_node: $w us"
  echo "headless_${mode}_node_ratio: $(awk "BEGIN {printf \"%.2f\", $w / ($n > 0 ? $n : 1)}") x (goal <= 2)"
done

# The drawn level-1 frame: the browser on SwiftShader against the native player on Mesa's
# software GL under Xvfb, both 1280 x 720.
node bench/web/page_bench.js "$web" level1 8 | tee "$tmp/browser.txt"
level_script level1 1 > "$tmp/prep.script"
rm -rf "$tmp/data"
"$native" --headless --script "$tmp/prep.script" --data-dir "$tmp/data" >/dev/null 2>&1
native_ms=$(xvfb-run -a -s "-screen 0 1280x720x24" "$native" --scene 2 --data-dir "$tmp/data" --bench-frames 400 \
  --width 1280 --height 720 2>/dev/null | awk '/^frame_median:/ {print $2}')
echo "native_level1_frame: $native_ms ms"
browser_ms=$(awk '/^browser_level1_frame_interval:/ {print $2}' "$tmp/browser.txt")
echo "browser_level1_ratio: $(awk "BEGIN {printf \"%.2f\", $browser_ms / $native_ms}") x (goal <= 1.5)"
