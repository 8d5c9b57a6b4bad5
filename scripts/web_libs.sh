#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages, with Emscripten:
#   scripts/web_libs.sh            prints the folder that holds them (one prefix per library)
# Sources come through `apt-get source` with a private apt folder (the system's apt sources are
# left alone). Each library is built once per source version and flags, under
# $XDG_CACHE_HOME/hauler-web, so a second build on the same machine only reads the cache.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/hauler-web"
jobs="${HAULER_WEB_JOBS:-8}"
export NODE_PATH=/usr/share/nodejs
mkdir -p "$cache"
log="$cache/build.log"

cflags="-O2"

# --- The private apt folder: a deb-src line for the archive the machine already uses ---------
apt_dir="$cache/apt"
archive_line() {
  local uri suite
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
    suite="$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "${uri:-}" ] && [ -f /etc/apt/sources.list ]; then
    read -r uri suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  [ -n "${uri:-}" ] || { echo "web_libs: cannot tell which Debian archive this machine uses" >&2; exit 1; }
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main"
}
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt_ready=""
apt_update() {
  [ -n "$apt_ready" ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  archive_line > "$apt_dir/sources.list.new"
  # A list less than a day old is reused, so a rebuild needs no archive at all.
  if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list" ||
     [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1)" ]; then
    mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
    apt-get "${apt_opts[@]}" -qq update
  fi
  rm -f "$apt_dir/sources.list.new"
  apt_ready=1
}
# The version the archive offers for a source package (after a fresh list, so keys follow updates).
source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}
# Unpacks a source package (with Debian's patches) into $cache/src/PKG-VERSION; echoes the folder.
fetch_source() {
  local pkg="$1" ver="$2" dir="$cache/src/$1-${2//[:+~]/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/tmp-$pkg"
    mkdir -p "$cache/src/tmp-$pkg"
    (cd "$cache/src/tmp-$pkg" && apt-get "${apt_opts[@]}" -qq source "$pkg=$ver" >>"$log" 2>&1)
    local unpacked
    unpacked="$(find "$cache/src/tmp-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$unpacked" "$dir"
    rm -rf "$cache/src/tmp-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# --- One library: prefix keyed by package, version and flags ----------------------------------
declare -A prefix
build_lib() {
  local name="$1" pkg="$2" builder="$3"
  apt_update
  local ver key out src
  ver="$(source_version "$pkg")"
  [ -n "$ver" ] || { echo "web_libs: the archive has no source package $pkg" >&2; exit 1; }
  # The key covers the recipe too, so changing how a library is built rebuilds that library.
  key="$( (echo "$ver $cflags"; declare -f "$builder" cmake_lib) | sha256sum | cut -c1-10)"
  out="$cache/lib/$name-${ver//[:+~]/_}-$key"
  if [ ! -f "$out/.built" ]; then
    echo "web_libs: building $name from $pkg $ver" >&2
    src="$(fetch_source "$pkg" "$ver")"
    rm -rf "$out" "$src/build-web"
    mkdir -p "$out"
    local start=$SECONDS
    if ! (cd "$src" && "$builder" "$src" "$out") >>"$log" 2>&1; then
      echo "web_libs: building $name failed; see $log" >&2
      exit 1
    fi
    rm -rf "$src/build-web"
    touch "$out/.built"
    echo "web_libs: $name built in $((SECONDS - start)) s" >&2
  fi
  prefix[$name]="$out"
}

cmake_lib() {  # src out [cmake options...]
  local src="$1" out="$2"
  shift 2
  local paths=""
  for p in "${prefix[@]}"; do paths="$paths;$p"; done
  emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_PREFIX_PATH="${paths#;}" -DCMAKE_FIND_ROOT_PATH="${paths#;}" \
    -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$src/build-web" -j "$jobs" &&
    cmake --install "$src/build-web"
}

# zlib's own CMake file insists on a shared library as well; its few files are compiled directly.
b_zlib() {
  local src="$1" out="$2" f objs=()
  mkdir -p "$src/build-web" "$out/include" "$out/lib"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees \
           inffast trees uncompr zutil; do
    emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$f.c" -o "$src/build-web/$f.o" || return 1
    objs+=("$src/build-web/$f.o")
  done
  emar rcs "$out/lib/libz.a" "${objs[@]}" && cp "$src/zlib.h" "$src/zconf.h" "$out/include/"
}
b_png() { cmake_lib "$1" "$2" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DM_LIBRARY= \
  -DZLIB_LIBRARY="${prefix[zlib]}/lib/libz.a" -DZLIB_INCLUDE_DIR="${prefix[zlib]}/include"; }
b_sdl2() { cmake_lib "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF; }
# FreeType reads gzip-packed fonts through the zlib above (its own copy would clash with it).
b_freetype() { cmake_lib "$1" "$2" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="${prefix[zlib]}/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="${prefix[zlib]}/include"; }
b_ttf() { cmake_lib "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_INSTALL=ON; }
b_mixer() { cmake_lib "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF; }
b_image() { cmake_lib "$1" "$2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_DEPS_SHARED=OFF; }
b_bullet() { cmake_lib "$1" "$2" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
  -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF; }
b_recast() { cmake_lib "$1" "$2" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF; }
# SQLite's tree makes its one-file amalgamation with a native build step (tclsh), then that one
# file is compiled for the browser: no threads, no extension loading.
b_sqlite() {
  local src="$1" out="$2"
  mkdir -p "$src/build-web" "$out/include" "$out/lib" &&
    (cd "$src/build-web" && ../configure --disable-tcl && make -j "$jobs" sqlite3.c) &&
    emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$src/build-web/sqlite3.c" \
      -o "$src/build-web/sqlite3.o" &&
    emar rcs "$out/lib/libsqlite3.a" "$src/build-web/sqlite3.o" &&
    cp "$src/build-web/sqlite3.h" "$src/build-web/sqlite3ext.h" "$out/include/"
}

build_lib zlib zlib b_zlib
build_lib png libpng1.6 b_png
build_lib sdl2 libsdl2 b_sdl2
build_lib freetype freetype b_freetype
build_lib sdl2_ttf libsdl2-ttf b_ttf
build_lib sdl2_mixer libsdl2-mixer b_mixer
build_lib sdl2_image libsdl2-image b_image
build_lib bullet bullet b_bullet
build_lib recast recastnavigation b_recast
build_lib sqlite sqlite3 b_sqlite

# The web build reads this file for every prefix.
list="$cache/prefixes.cmake"
{
  echo "# written by scripts/web_libs.sh"
  for n in "${!prefix[@]}"; do echo "set(HAULER_WEB_${n^^} \"${prefix[$n]}\")"; done
} > "$list"
echo "$list"
