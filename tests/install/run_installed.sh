# run_installed PREFIX WORK_DIR: runs PREFIX/games/hauler for one headless second in a fresh home
# and checks that it took its content from PREFIX/share/games/hauler, then runs a copy of the
# binary in a tree without content, which must say so instead of finding the build's sources.
run_installed() {
  local prefix="$1" work="$2"
  mkdir -p "$work/home"
  (cd "$work" && env -u HAULER_CONTENT -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
      HOME="$work/home" "$prefix/games/hauler" --headless --seconds 1 --verbose) >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; echo "the installed hauler failed"; return 1; }
  grep -qF "content folder: $prefix/share/games/hauler" "$work/run.log" ||
    { cat "$work/run.log"; echo "the installed hauler did not use $prefix/share/games/hauler"; return 1; }
  # Content and progress live apart.
  [ -e "$work/home/.local/share/hauler/prefs.db" ] || { echo "no prefs.db in the home"; return 1; }
  [ ! -e "$work/home/.local/share/hauler/build.json" ] || { echo "content in the data folder"; return 1; }
  echo "installed hauler ran from $prefix"

  # Outside the build tree, which the work folder is in.
  local bare status=0
  bare=$(mktemp -d)
  mkdir -p "$bare/games"
  cp "$prefix/games/hauler" "$bare/games/hauler"
  (cd "$bare" && env -u HAULER_CONTENT HOME="$work/home" "$bare/games/hauler" --headless \
      --seconds 1) >"$work/bare.log" 2>&1 || status=$?
  rm -rf "$bare"
  [ "$status" -eq 2 ] && grep -qF "no game content found for $bare/games/hauler" "$work/bare.log" ||
    { cat "$work/bare.log"; echo "a copy without content ran (exit $status) instead of saying so"; return 1; }
  echo "a copy without content says so"
}
