# run_installed PREFIX WORK_DIR: runs PREFIX/bin/hauler for one headless second in a fresh home and
# checks that it took its content from PREFIX/share/hauler.
run_installed() {
  local prefix="$1" work="$2"
  mkdir -p "$work/home"
  (cd "$work" && env -u HAULER_CONTENT -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME \
      HOME="$work/home" "$prefix/bin/hauler" --headless --seconds 1 --verbose) >"$work/run.log" 2>&1 ||
    { cat "$work/run.log"; echo "the installed hauler failed"; return 1; }
  grep -qF "content folder: $prefix/share/hauler" "$work/run.log" ||
    { cat "$work/run.log"; echo "the installed hauler did not use $prefix/share/hauler"; return 1; }
  echo "installed hauler ran from $prefix"
}
