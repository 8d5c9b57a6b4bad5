#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo names (dist/screenshots/) from the release build:
# level 1 of each environment a moment into the drive. Needs a display or xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hauler="$root/build/release/hauler"
[ -x "$hauler" ] || { echo "build the release build first: ./scripts/build.sh" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run=()
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy)
fi
names=(normal snow desert)
for env in 0 1 2; do
  cat >"$work/shot.script" <<SCRIPT
store string Mode "challange"
store int LEVEL 1
store int selectMode $env
load gameplay
seconds 10.5
press /Canvas/ObjectivePanel/Window/OkButton
hold throttle 1 1.5
screenshot $work/${names[$env]}.png
SCRIPT
  rm -rf "$work/data"
  XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
    "${run[@]}" "$hauler" --script "$work/shot.script" --data-dir "$work/data" --width 1280 --height 720 >/dev/null
  cp "$work/${names[$env]}.png" "$root/dist/screenshots/${names[$env]}.png"
done
echo "written: ${names[*]/%/.png} in dist/screenshots/"
