#!/usr/bin/env bash
# check_layers.sh SOURCE_DIR: the layers depend one way (engine <- packages <- game <- app), the
# outside libraries' headers stay inside engine/, and the frame loop includes none of the
# subsystems that ride on it. Prints every offending include and fails when there is one.
set -u
cd "$1"
status=0
offend() {
  echo "$1"
  status=1
}
check() {  # check DIR REGEX WHY: no file under DIR may include a header matching REGEX
  local dir="$1" pattern="$2" why="$3" hit
  while IFS= read -r hit; do
    [ -n "$hit" ] && offend "$hit: $why"
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$dir" \
             --include='*.h' --include='*.cpp' 2>/dev/null)
}
# Higher layers, seen from lower ones.
check engine 'packages/|game/|app/' "the engine knows nothing above it"
check packages 'game/|app/' "packages use only the engine"
check game 'app/' "the game does not use the app"
# Outside libraries behind the engine: Bullet, Recast/Detour, SDL, SQLite, curl.
third='bt[A-Z][A-Za-z]*\.h|Bullet|LinearMath/|Recast|Detour|DetourNavMesh|SDL|sqlite3|curl/'
for layer in packages game app; do
  check "$layer" "$third" "Bullet, Recast, SDL, SQLite and curl headers belong in engine/"
done
# The browser is a platform behind the engine's interfaces: the game and packages never ask.
for layer in packages game; do
  while IFS= read -r hit; do
    [ -n "$hit" ] && offend "$hit: the browser build goes behind the engine's interfaces, not into $layer/"
  done < <(grep -rnE '__EMSCRIPTEN__|emscripten/' "$layer" --include='*.h' --include='*.cpp' 2>/dev/null)
done
# The frame loop: subsystems register hooks instead.
while IFS= read -r hit; do
  [ -n "$hit" ] && offend "$hit: engine.cpp includes no subsystem; register an engine hook"
done < <(grep -nE '#include "engine/(physics|audio|render|render_data|ui|store|assets|platform)/' \
           engine/engine.cpp | sed 's|^|engine/engine.cpp:|')
[ "$status" -eq 0 ] && echo "layers: every include goes the right way"
exit "$status"
