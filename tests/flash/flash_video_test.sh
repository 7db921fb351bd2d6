#!/usr/bin/env bash
# flashcheck on video files: a lossless clip of a 4 Hz full-screen flash
# fails both general rules and no other, a clip whose name starts with a
# hyphen is read as a file, and a damaged or missing file is one line and
# status 1; a wrong command line is status 2.
#   flash_video_test.sh FLASHCHECK
set -u
flashcheck=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

ffmpeg -nostdin -v error -f lavfi -i "nullsrc=s=64x48:r=60:d=3,format=gray,geq=lum='255*mod(floor(N*8/60)\,2)'" \
  -c:v ffv1 clip.nut || fail "cannot make the clip"
cp clip.nut ./-i.nut

"$flashcheck" --video clip.nut --size 64x48 --windows > windows.md 2>/dev/null || fail "--windows: status $?"
listed=$(grep -c "^| WCAG 2.3.1 general flash | [0-9.]* | [0-9.]* | [0-9]* |$" windows.md)
counted=$(grep -m1 "^| WCAG 2.3.1 general flash | " windows.md | awk -F' [|] ' '{print $2}')
[ "$listed" = "$counted" ] && [ "$listed" -gt 0 ] || fail "--windows lists $listed windows of $counted"
echo "ok: --windows lists all $listed failing windows of the general rule"

for name in clip.nut -i.nut; do
  said=$("$flashcheck" --video "$name" --size 64x48 --report report.md 2>&1) || fail "$name: status $?: $said"
  for rule in "WCAG 2.3.1 general flash" "BT.1702 general flash"; do
    grep -q "^| $rule | [1-9][0-9]* | 1 | 0 | 8 (" report.md || fail "$name: no failing stretch of $rule: $(cat report.md)"
  done
  # The two other rules (saturated colour) find nothing.
  [ "$(grep -c "flash | 0 | 0 | 0 | 0 |$" report.md)" = 2 ] || fail "$name: another rule found flashes"
  echo "ok: $name: $said"
done

head -c 5000 /dev/zero | tr '\0' 'x' > damaged.mp4
for name in damaged.mp4 missing.mp4; do
  said=$("$flashcheck" --video "$name" 2>&1)
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status"
  [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] || fail "$name: more than one line: $said"
  case $said in "flashcheck: cannot read $name: "*) ;; *) fail "$name: $said" ;; esac
  echo "ok: $said"
done

for args in "" "--show --video clip.nut" "--video clip.nut --size 32x24" "--show --fps 0" "--show --from 9000 --to 900" \
  "--video"; do
  # shellcheck disable=SC2086
  "$flashcheck" $args > /dev/null 2> said.txt
  status=$?
  [ "$status" = 2 ] || fail "'$args': status $status"
  head -n 1 said.txt | grep -q "^flashcheck: " || fail "'$args': $(cat said.txt)"
  echo "ok: '$args': $(head -n 1 said.txt)"
done
