#!/usr/bin/env bash
# Makes the Windows release, vorlanth-VERSION-windows-x64.zip, on Debian with
# MinGW-w64:
#   scripts/build-windows.sh [--native DIR]
#
# 1. the libraries the program links (SDL2, SDL2_mixer with its own MP3
#    decoder, GLEW, libpng, zlib) come from Debian's own source packages
#    (apt-get source, through a deb-src entry for the archive this machine
#    already uses) and are built for Windows as static libraries;
# 2. the data (packs, music, shaders) and the icon pictures are made by the
#    native tools of a native build tree (DIR, build/main by default: reused
#    when it exists, made otherwise) and embedded in the same way;
# 3. the program is cross-built with its icon and version information and
#    the zip laid out in DIR/windows/.
#
# Every step leaves a stamp in DIR/windows/, so a second run only builds the
# program again (seconds). VORLANTH_WINDOWS_BUILD moves that folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "build-windows: $*" >&2; }
source "$top/scripts/lib/cross-build.sh"
native_tree_argument "$@"
out=${VORLANTH_WINDOWS_BUILD:-$native/windows}
sources=$out/sources
prefix=$out/libraries
work=$out/work
toolchain=$top/packaging/windows/toolchain-mingw64.cmake
host=x86_64-w64-mingw32
jobs=$(nproc)
began=$SECONDS

require_tools test "it installs MinGW-w64 and the tools" $host-gcc-posix $host-g++-posix $host-windres icotool \
  dpkg-source cmake make pkg-config
mkdir -p "$sources" "$prefix" "$work"

# --- The source packages ------------------------------------------------------
packages=(zlib libpng1.6 glew libsdl2 libsdl2-mixer)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else say "needs root to add a deb-src entry; as root, run: $*"; exit 1
  fi
}

# A deb-src twin of every deb entry of the machine's own apt sources: the same
# archive, suites, components and keys.
add_source_entries() {
  local list=/etc/apt/sources.list.d/vorlanth-sources
  local stanzas lines
  stanzas=$(for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list.sources" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/(^|\n)Enabled: *no/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done)
  lines=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '$1 == "deb" { $1 = "deb-src"; print }')
  if [ -z "$stanzas" ] && [ -z "$lines" ]; then
    say "no deb entry in /etc/apt/sources.list or /etc/apt/sources.list.d/ to take the archive from"
    exit 1
  fi
  say "adding deb-src entries for the machine's archive ($list.*)"
  if [ -n "$stanzas" ]; then printf '%s\n' "$stanzas" | as_root tee "$list.sources" >/dev/null; fi
  if [ -n "$lines" ]; then printf '%s\n' "$lines" | as_root tee "$list.list" >/dev/null; fi
  as_root apt-get update -q >/dev/null
}

fetch_sources() {
  local missing=()
  for p in "${packages[@]}"; do [ -f "$sources/$p.done" ] || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return
  if ! apt-get source --print-uris -q "${missing[@]}" >/dev/null 2>&1; then add_source_entries; fi
  for p in "${missing[@]}"; do
    say "fetching the source package $p"
    rm -rf "${sources:?}/$p"
    mkdir -p "$sources/$p"
    # Newest first; a version the archive lists but no longer serves (a
    # mirror without the security updates' sources) gives way to the next.
    local fetched=""
    for v in $(apt-cache showsrc --only-source "$p" | awk '$1 == "Version:" { print $2 }' | sort -rV); do
      if (cd "$sources/$p" && apt-get source -q --only-source "$p=$v" >"$sources/$p.log" 2>&1); then
        fetched=$v
        break
      fi
      rm -rf "${sources:?}/$p" && mkdir -p "$sources/$p"
    done
    if [ -z "$fetched" ]; then
      tail -n 5 "$sources/$p.log" >&2
      say "cannot fetch the source package $p"
      exit 1
    fi
    say "fetched $p $fetched"
    touch "$sources/$p.done"
  done
}

# The unpacked source tree of a package (the one folder apt-get source made).
source_tree() { find "$sources/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

cross_cmake() {  # source build [options...]
  local src=$1 dir=$2
  shift 2
  cmake -S "$src" -B "$dir" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVORLANTH_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; return 1; }
  cmake --build "$dir" -j"$jobs" >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; return 1; }
  cmake --install "$dir" >>"$dir.log" 2>&1 || { tail -n 30 "$dir.log" >&2; return 1; }
}

# Debian's zlib source has no Windows makefile: the library is its C files.
build_zlib() {
  local src=$(source_tree zlib) objects=()
  mkdir -p "$work/zlib" "$prefix/include" "$prefix/lib"
  for name in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do
    $host-gcc-posix -O2 -c "$src/$name.c" -o "$work/zlib/$name.o"
    objects+=("$work/zlib/$name.o")
  done
  rm -f "$prefix/lib/libz.a"
  $host-ar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
  cross_cmake "$(source_tree libpng1.6)" "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

# GLEW's release sources carry the generated glew.c: one file, one archive.
build_glew() {
  local src
  src=$(source_tree glew)
  mkdir -p "$work/glew" "$prefix/include/GL" "$prefix/lib"
  $host-gcc-posix -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$src/include" -c "$src/src/glew.c" -o "$work/glew/glew.o"
  rm -f "$prefix/lib/libglew32s.a"
  $host-ar rcs "$prefix/lib/libglew32s.a" "$work/glew/glew.o"
  cp "$src"/include/GL/glew.h "$src"/include/GL/wglew.h "$prefix/include/GL/"
}

# Only what the show uses: video with OpenGL, audio, events, timers, threads,
# the executable's folder.
build_sdl2() {
  cross_cmake "$(source_tree libsdl2)" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_UNINSTALL=ON -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF \
    -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF
  # The program has its own main(), so no SDL2main, and chooses its own
  # subsystem (packaging/windows/program.cmake).
  sed -i -e 's/ -lSDL2main//g; s/ -mwindows//g; s/ -Dmain=SDL_main//g' \
    -e '/^Cflags:/s/$/ -DSDL_MAIN_HANDLED/' "$prefix/lib/pkgconfig/sdl2.pc"
}

# MP3 alone, with the decoder SDL_mixer carries in its own sources.
build_sdl2_mixer() {
  cross_cmake "$(source_tree libsdl2-mixer)" "$work/sdl2-mixer" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF
  # Its CMake build writes no pkg-config file; the program asks pkg-config.
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' \
    'Name: SDL2_mixer' 'Description: SDL2_mixer, MP3 only' 'Version: 2.6.2' 'Requires: sdl2' \
    'Libs: -L${libdir} -lSDL2_mixer' 'Cflags: -I${includedir}/SDL2' >"$prefix/lib/pkgconfig/SDL2_mixer.pc"
}

# GLU is Windows' own glu32.
write_glu_pc() {
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'Name: glu\nDescription: Windows GLU\nVersion: 1.3\nLibs: -lglu32 -lopengl32\nCflags:\n' \
    >"$prefix/lib/pkgconfig/glu.pc"
}

fetch_sources
for step in zlib libpng glew sdl2 sdl2_mixer glu_pc; do
  [ -f "$prefix/.$step.done" ] && continue
  say "building $step for Windows"
  case $step in
    glu_pc) write_glu_pc ;;
    *) "build_$step" ;;
  esac
  touch "$prefix/.$step.done"
done
libraries_done=$SECONDS

# --- The data, made natively --------------------------------------------------
build_native_data "$jobs" vorlanth_pack_files music vorlanth_shaders vorlanth_install_files
data_done=$SECONDS

# --- The program and the zip ----------------------------------------------------
cmake -S "$top" -B "$out/vorlanth" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DVORLANTH_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DVORLANTH_TESTS=OFF \
  -DVORLANTH_BENCH=OFF -DVORLANTH_HOST_BUILD="$native" -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" >/dev/null
cmake --build "$out/vorlanth" -j"$jobs" --target vorlanth_windows_zip
say "libraries $((libraries_done - began)) s, data $((data_done - libraries_done)) s, program and archive $((SECONDS - data_done)) s"
ls "$out"/vorlanth/vorlanth-*-windows-x64.zip
