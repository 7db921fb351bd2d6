#!/usr/bin/env bash
# Builds the show for a browser into DIR/web/ (DIR is build/main by default)
# and the archive DIR/vorlanth-VERSION-web.zip, a folder to put on any static
# web server:
#   scripts/build-web.sh [--native DIR]
#
# 1. the data (packs, music, shaders) is made by the native tools of a native
#    build tree (DIR: reused when it exists, made otherwise);
# 2. the program is built with Emscripten into DIR/web-build (vorlanth.js and
#    vorlanth.wasm; no threads, WebGL 2);
# 3. DIR/web/ gets the page (web/ of the source tree), the program, the data
#    (the packs gzipped), files.json (every data file, the file that carries
#    it and their sizes, for the progress bar and the check of what arrived)
#    poster.png (the native program's still of the lit ship: the link
#    preview's picture and the lock screen's artwork) and the manifest's
#    icons (icon-192.png, icon-512.png); the zip holds that folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "build-web: $*" >&2; }
source "$top/scripts/lib/cross-build.sh"
native_tree_argument "$@"
require_tools web "it installs Emscripten, Node.js and zip" emcc emcmake node cmake zip
# Debian's Emscripten finds the acorn module of node-acorn only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
jobs=${VORLANTH_JOBS:-$(nproc)}
began=$SECONDS

build_native_data "$jobs" vorlanth_pack_files music vorlanth_shaders vorlanth packtool
data_done=$SECONDS

build=$native/web-build
emcmake cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLANTH_TESTS=OFF -DVORLANTH_BENCH=OFF \
  -DVORLANTH_HOST_BUILD="$native" -DVORLANTH_WERROR="${VORLANTH_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$jobs" --target vorlanth
version=$(sed -n 's/^project(vorlanth VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")

# The folder is laid out beside its final place and then put there whole.
out=$native/web
next=$native/web.next
rm -rf "$next"
mkdir -p "$next/shaders"
cp "$top"/web/index.html "$top"/web/*.js "$top"/web/page.css "$top"/web/manifest.webmanifest \
  "$build"/release/vorlanth.js "$build"/release/vorlanth.wasm "$top"/LICENSE "$top"/NOTICE "$next/"
cp "$native"/data/meshes.pack "$native"/data/textures.pack "$native"/release/music.mp3 "$next/"
cp "$native"/release/shaders/* "$next/shaders/"
# In the folder itself, so that the still takes the shaders beside it.
(cd "$next" && "$native"/release/vorlanth --still 78500 poster.png)
# The home screen's icons: the show's round "V" picture, as the package's icon.
for size in 192 512; do
  "$native"/tools/packtool/packtool icon "$native"/data/textures.pack V.BMP $size "$next/icon-$size.png"
done
# The packs travel gzipped (the page unpacks them): a server that compresses
# nothing still sends half.
gzip -9n "$next"/meshes.pack "$next"/textures.pack
(
  cd "$next"
  first=1
  printf '['
  for name in meshes.pack textures.pack music.mp3 shaders/*; do
    file=$name size=
    if [ -f "$name.gz" ]; then
      file=$name.gz
      size=$(stat -c %s "$native/data/$name")
    else
      size=$(stat -c %s "$name")
    fi
    [ $first -eq 1 ] || printf ','
    first=0
    printf '\n  {"name": "%s", "file": "%s", "bytes": %d, "size": %d}' "$name" "$file" "$(stat -c %s "$file")" "$size"
  done
  printf '\n]\n'
) >"$next/files.json"
rm -rf "$out"
mv "$next" "$out"

zipfile=$native/vorlanth-$version-web.zip
rm -f "$zipfile.next"
(cd "$native" && mv web "vorlanth-$version-web" && zip -qrX "$zipfile.next" "vorlanth-$version-web";
 status=$?; mv "vorlanth-$version-web" web; exit $status)
mv "$zipfile.next" "$zipfile"
say "data $((data_done - began)) s, program and folder $((SECONDS - data_done)) s"
say "the page: $out/ (scripts/serve-web.sh serves it); the archive: $zipfile"
