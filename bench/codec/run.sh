#!/usr/bin/env bash
# The picture codec comparison: six photographs from Debian's
# lomiri-wallpapers-16.04 package (scaled to a short side of 768 pixels and
# centre-cropped to 512 x 512), each coded at 16, 32 and 64 KB by
#   JPEG      cjpeg -optimize, the highest -quality that fits the budget
#   JPEG 2000 opj_compress (default 5/3 wavelet, and -I for the 9/7 one), the
#             smallest -r ratio that fits
#   ours      encodePicture with targetBytes = the budget, modes 0 and 1
# then PSNR and the decode time of libopenjp2 against ours in one process.
#   bench/codec/run.sh [BUILD_DIR]        (default build/codec-bench)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build/codec-bench}
work=$build/codec_bench_work
budgets=(16384 32768 65536)
photos=(Dragonfly_by_Bolly:dragonfly Picture_1A_by_freespace:brushes aitzgorri_by_Aitzol_Berasategi:aitzgorri
        life_by_Aitzol_Berasategi:stream picosdeeuropa_by_Aitzol_Berasategi:picos seeding_by_Clements_Engelhardt:seeding)

for tool in cjpeg djpeg opj_compress ffmpeg; do
  command -v $tool >/dev/null || { echo "run.sh: $tool missing (bash scripts/setup.sh installs it)" >&2; exit 1; }
done
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target codec_bench -j2 >/dev/null
mkdir -p "$work"

# The photographs: the installed package, or its files unpacked here (no install needed).
source_dir=/usr/share/backgrounds
if [ ! -f "$source_dir/life_by_Aitzol_Berasategi.jpg" ]; then
  source_dir=$work/package/usr/share/backgrounds
  if [ ! -f "$source_dir/life_by_Aitzol_Berasategi.jpg" ]; then
    (cd "$work" && apt-get download lomiri-wallpapers-16.04 >/dev/null && dpkg-deb -x lomiri-wallpapers-16.04_*.deb package)
  fi
fi

size() { stat -c %s "$1"; }
names=()
for entry in "${photos[@]}"; do
  file=${entry%%:*} name=${entry##*:}
  names+=("$name")
  ffmpeg -loglevel error -y -i "$source_dir/$file.jpg" \
    -vf "scale='if(gt(iw,ih),-2,768)':'if(gt(iw,ih),768,-2)':flags=lanczos,crop=512:512" \
    -pix_fmt rgb24 "$work/$name.ppm"
  for budget in "${budgets[@]}"; do
    stem=$work/${name}_$budget
    # JPEG: bisection on the quality for the largest file within the budget.
    low=1 high=100
    while [ $low -lt $high ]; do
      q=$(( (low + high + 1) / 2 ))
      cjpeg -quality $q -optimize -outfile "$stem.jpg" "$work/$name.ppm" 2>/dev/null
      if [ "$(size "$stem.jpg")" -le "$budget" ]; then low=$q; else high=$((q - 1)); fi
    done
    cjpeg -quality $low -optimize -outfile "$stem.jpg" "$work/$name.ppm" 2>/dev/null
    djpeg -ppm -outfile "$stem.jpg.ppm" "$stem.jpg"
    # JPEG 2000: start at the nominal ratio and loosen it until the codestream fits.
    for wavelet in 53 97; do
      out=$stem.j2k flags=()
      [ $wavelet = 97 ] && out=${stem}_97.j2k flags=(-I)
      ratio=$(awk -v b="$budget" 'BEGIN { printf "%.3f", 512 * 512 * 3 / b }')
      while :; do
        opj_compress -i "$work/$name.ppm" -o "$out" "${flags[@]}" -r "$ratio" >/dev/null
        [ "$(size "$out")" -le "$budget" ] && break
        ratio=$(awk -v r="$ratio" 'BEGIN { printf "%.3f", r * 1.005 }')
      done
    done
  done
done

budget_list=$(IFS=,; echo "${budgets[*]}")
"$build/bench/codec/codec_bench" "$work" "$budget_list" "${names[@]}"
