#!/usr/bin/env bash
# Bad outputs and bad inputs for the program and every tool that writes files:
# a full disk, a read-only folder, a device, a FIFO, links, a directory, names
# with ":" and a leading "-", the show's own files as the output, SIGINT and
# SIGTERM mid-run. Prints one Markdown table row per case (program, case,
# status, the line printed, the target afterwards) and fails on any row that
# is not as expected.
#   bad_files.sh GROUP BUILD_DIR
# GROUP: still capture vklp packtool meshview musicgen. BUILD_DIR holds
# release/ (the program, music.mp3, shaders/), data/ (the packs) and tools/.
set -u
group=$1
build=$(readlink -f "$2")
release=$build/release
vorlanth=$release/vorlanth
vklp=$build/tools/vklp/vklp
packtool=$build/tools/packtool/packtool
meshview=$build/tools/meshview/meshview
musicgen=$build/tools/music/musicgen
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2

work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
# The show's own files are copies: a fault here must not harm the build.
cp "$release/music.mp3" music.mp3
cp -r "$release/shaders" shaders
export VORLANTH_FFMPEG=ffmpeg
failures=0
# Small file systems (a full disk, a read-only folder) need root and a mount
# that works here; without them those cases are skipped, with the reason.
root=0
skip_reason="not running as root"
mkdir probe
if [ "$(id -u)" -eq 0 ]; then
  if mount -t tmpfs -o size=4k tmpfs probe 2>/dev/null; then root=1; umount probe; else skip_reason="mount -t tmpfs is not allowed here"; fi
fi
rmdir probe
# Under AddressSanitizer a memory limit cannot be set (it reserves terabytes
# of address space up front).
sanitized=0
ldd "$vklp" | grep -q libasan && sanitized=1
# Sanitized programs stop at the first report, and check for leaks with
# Mesa's EGL and driver libraries loaded up front (unloaded with the context,
# they would hide who holds their globals; see sanitized_show.sh).
if [ $sanitized -eq 1 ]; then
  preload=""
  for lib in /usr/lib/*/libEGL_mesa.so.0 /usr/lib/*/dri/swrast_dri.so; do
    [ -e "$lib" ] && preload="$preload $lib"
  done
  mkdir bin
fi
# wrap PROGRAM NAME: the command that runs PROGRAM, in bin/NAME with the
# sanitizer's settings when sanitized.
wrap() {
  [ $sanitized -eq 1 ] || { echo "$1"; return; }
  printf '#!/bin/sh\nLD_PRELOAD="%s" ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 exec "%s" "$@"\n' \
    "${preload# }" "$1" > "$work/bin/$2"
  chmod +x "$work/bin/$2"
  echo "$work/bin/$2"
}
for name in vorlanth vklp packtool meshview musicgen; do printf -v "$name" '%s' "$(wrap "${!name}" "$name")"; done

# Our lines on standard error: progress lines and stand-in warnings left out.
our_lines() { grep -v -e '^vorlanth: frame [0-9]*/' "$work/err.txt"; }

row() { printf '| %s | %s | %s | %s | %s |\n' "$group" "$1" "$2" "$3" "$4"; }
fail_row() { row "$1" "$2" "$3" "**$4**"; failures=$((failures + 1)); }

# check CASE STATUS LINE_PATTERN STATE_FUNCTION [ARGS...]: compares the last
# run (status in $status, stderr in err.txt) with what is expected; the state
# function prints the target's state and fails when it is wrong.
check() {
  local name=$1 want=$2 pattern=$3
  shift 3
  local line count state
  # A wrong command line is one line and the usage: the first line is ours.
  # A capture's closing "wrote" line comes after any warning.
  if [ "$status" = 2 ]; then
    line=$(our_lines | head -n 1)
  elif [ -n "$pattern" ]; then
    line=$(our_lines | grep -v '^vorlanth: wrote ' | tail -n 1)
  else
    line=$(our_lines | tail -n 1)
  fi
  count=$(our_lines | grep -vc '^vorlanth: wrote ')
  state=$("$@" 2>&1)
  local ok=$?
  if [ "$status" != "$want" ]; then
    fail_row "$name" "$status (expected $want)" "$line" "$state"
  elif [ -n "$pattern" ] && { [ "$count" -ne 1 ] || ! grep -qE -- "$pattern" <<< "$line"; }; then
    fail_row "$name" "$status" "$(our_lines | tr '\n' ' ')" "expected one line like /$pattern/; $state"
  elif [ -z "$pattern" ] && [ "$want" = 0 ] && [ "$count" -gt 1 ]; then
    fail_row "$name" "$status" "$(our_lines | tr '\n' ' ')" "expected at most one line; $state"
  elif [ $ok -ne 0 ]; then
    fail_row "$name" "$status" "$line" "$state"
  elif [ -n "$(find "$work" -name '.part-*' 2>/dev/null)" ]; then
    fail_row "$name" "$status" "$line" "temporary file left: $(find "$work" -name '.part-*')"
  else
    row "$name" "$status" "\`${line:-(none)}\`" "$state"
  fi
}

# run COMMAND...: the command with a time limit; status and err.txt.
run() { timeout 300 "$@" 2>"$work/err.txt"; status=$?; }
# interrupt SIGNAL SECONDS COMMAND...: the command, stopped by SIGNAL after SECONDS.
# A machine fast enough to finish before the signal gets the run again, with
# half the wait each time and the last target that old() prepared put back,
# so the signal lands while the command is still at work. A command that had
# just ended (kill reaches it before the shell reaps it) finished first too;
# one that ignores the signal finishes first every time and fails its check.
interrupt() {
  local signal=$1 after=$2 tries=0
  shift 2
  while :; do
    # With job control on, the job does not start with SIGINT ignored (as
    # background jobs of a script otherwise do).
    set -m
    "$@" 2>err.txt &
    local pid=$!
    set +m
    sleep "$after"
    local sent=0
    kill "-$signal" "$pid" 2>/dev/null && sent=1
    wait "$pid"
    status=$?
    [ $sent -eq 1 ] && [ $status -ne 0 ] && return
    tries=$((tries + 1))
    [ $tries -lt 6 ] || return
    after=$(awk -v a="$after" 'BEGIN { print a / 2 }')
    [ ${#last_old[@]} -eq 0 ] || old "${last_old[@]}"
  done
}

# State checks.
# The copy of a target's earlier contents, kept outside its folder.
before() { echo "$work/before/$(tr / _ <<< "$1")"; }
unchanged() { cmp -s -- "$1" "$(before "$1")" && echo "unchanged" || { echo "CHANGED"; return 1; }; }
same_as() { cmp -s -- "$1" "$2" && echo "complete, the same bytes as a normal run" || { echo "differs from a normal run"; return 1; }; }
still_kind() {
  case $2 in
    FIFO) [ -p "$1" ] ;;
    directory) [ -d "$1" ] && [ ! -L "$1" ] ;;
    "character device") [ -c "$1" ] ;;
    "link to nothing") [ -L "$1" ] && [ ! -e "$1" ] ;;
  esac && echo "still a $2, untouched" || { echo "no longer a $2"; return 1; }
}
through_link() {
  [ -L "$1" ] || { echo "the link is gone"; return 1; }
  cmp -s "$(readlink -f "$1")" "$2" && echo "link kept; its file complete, the same bytes as a normal run" ||
    { echo "the linked file is not the normal output"; return 1; }
}
valid_png() {
  [ "$(ffmpeg -v error -i "file:$1" -f null - 2>&1)" = "" ] && echo "complete: $(file -b -- "$1" | cut -d, -f1-2)" ||
    { echo "truncated or damaged"; return 1; }
}
# unchanged or complete (a signal may come after the file was finished).
unchanged_or_png() { cmp -s -- "$1" "$(before "$1")" && echo "unchanged" || valid_png "$1"; }
nothing() { [ ! -e "$1" ] && echo "not created" || { echo "created"; return 1; }; }
# first_line TEXT [STATE...]: the run's first line holds TEXT, then the state.
first_line() {
  local text=$1
  shift
  head -n 1 "$work/err.txt" | grep -q -- "$text" || { echo "said: $(head -n 1 "$work/err.txt")"; return 1; }
  [ $# -eq 0 ] && echo "$text" || "$@"
}
unchanged_all() {
  local f
  for f in "$@"; do cmp -s "$f" "$(before "$f")" || { echo "$f CHANGED"; return 1; }; done
  echo "unchanged"
}
# frames FILE COUNT music|silent: a whole video of COUNT frames, with or
# without the music's stream.
frames() {
  local n audio
  n=$(ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "file:$1" 2>/dev/null)
  audio=$(ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 "file:$1" 2>/dev/null)
  [ "$n" = "$2" ] || { echo "$n frames, expected $2"; return 1; }
  case $3 in
    music) [ "$audio" = mp3 ] || { echo "$n frames, audio '$audio' instead of the MP3"; return 1; } ;;
    silent) [ -z "$audio" ] || { echo "$n frames and an audio stream '$audio'"; return 1; } ;;
  esac
  echo "complete: $n frames, $3"
}
# swept_after_kill TARGET NEXT [maybe]: a run killed outright left nothing
# but a temporary file of TARGET beside it (one it must have left, unless
# "maybe": a still has one only while it writes), which the next run,
# writing NEXT into the folder, removes; TARGET is unchanged or complete.
swept_after_kill() {
  local left state
  for _ in $(seq 60); do pgrep -f "$work/.part-" > /dev/null || break; sleep 0.5; done
  left=$(find "$work" -maxdepth 1 -name ".part-*")
  [ -n "$left" ] || [ "${3-}" = maybe ] || { echo "no temporary file left to sweep"; return 1; }
  [ -z "$left" ] || [ "$(basename "$left")" = "$(basename "$(find "$work" -maxdepth 1 -name ".part-??????-$1")")" ] ||
    { echo "left: $left"; return 1; }
  state=$(unchanged_or_png "$1") || { echo "$state"; return 1; }
  produce "$2"
  [ "$status" -eq 0 ] && [ -z "$(find "$work" -maxdepth 1 -name ".part-*")" ] &&
    echo "$state; $([ -n "$left" ] && echo "its temporary file swept by the next run" || echo "nothing left")" ||
    { echo "the next run (status $status) left $(find "$work" -maxdepth 1 -name ".part-*")"; return 1; }
}
no_ffmpeg_left() {
  pgrep -f "$work/.part-" > /dev/null && { echo "an ffmpeg is still writing"; return 1; }
  "$@"
}

# Targets for the output cases. `old` holds earlier contents to keep.
# old FILE...: targets with earlier contents, and a copy of each to compare
# with; interrupt() prepares the last ones again when it runs a command anew.
last_old=()
old() {
  local f
  mkdir -p "$work/before"
  for f in "$@"; do printf 'earlier contents of %s\n' "$f" > "$f"; cp "$f" "$(before "$f")"; done
  last_old=("$@")
}
mount_tmpfs() {  # mount_tmpfs DIR OPTIONS
  mkdir -p "$1" && mount -t tmpfs -o "$2" tmpfs "$1" && mounts+=("$work/$1")
}

# output_cases EXT PRODUCE CHECK: every bad output for a program that writes
# one file; PRODUCE TARGET writes it, CHECK TARGET says whether it is right.
output_cases() {
  local ext=$1 produce=$2 good=$3
  if [ $root -eq 1 ]; then
    mount_tmpfs full size=4k && old full/out.$ext
    $produce full/out.$ext
    check "full disk (4 KB tmpfs)" 1 "cannot write full/out.$ext: No space left on device|failed: No space left on device" unchanged full/out.$ext
    mount_tmpfs ro size=64k && old ro/out.$ext && mount -o remount,ro ro
    $produce ro/out.$ext
    check "read-only folder (tmpfs)" 1 "cannot write ro/out.$ext: Read-only file system" unchanged ro/out.$ext
    mknod device c 1 3
    $produce device
    check "a device (made with mknod)" 1 "cannot write device: not a regular file \(a character device\)" still_kind device "character device"
  else
    row "full disk" "skipped" "" "$skip_reason"
    mkdir ro && old ro/out.$ext && chmod a-w ro
    $produce ro/out.$ext
    check "read-only folder (chmod)" 1 "cannot write ro/out.$ext: Permission denied" unchanged ro/out.$ext
    $produce /dev/null
    check "a device (/dev/null)" 1 "cannot write /dev/null: not a regular file \(a character device\)" still_kind /dev/null "character device"
  fi
  mkfifo fifo.$ext
  $produce fifo.$ext
  check "a FIFO" 1 "not a regular file \(a FIFO\)" still_kind fifo.$ext FIFO
  old real.$ext && ln -s real.$ext link.$ext
  $produce link.$ext
  check "a link to a regular file" 0 "" through_link link.$ext ref.$ext
  ln -s missing.$ext dangling.$ext
  $produce dangling.$ext
  check "a link to nothing" 1 "a symbolic link to a missing file" still_kind dangling.$ext "link to nothing"
  mkdir folder.$ext
  $produce folder.$ext
  check "a directory" 1 "not a regular file \(a directory\)" still_kind folder.$ext directory
  $produce "take2:final.$ext"
  check "name with ':'" 0 "" "$good" "take2:final.$ext"
  $produce "-x.$ext"
  check "name with a leading '-'" 0 "" "$good" "-x.$ext"
  # A later run's sweep would remove it as a leftover temporary file.
  $produce ".part-abc123-mine.$ext"
  check "a name like a temporary file" 2 "" first_line "cannot write .part-abc123-mine.$ext: named like a temporary file" nothing ".part-abc123-mine.$ext"
}

# A picture whose header claims 30000 x 30000 pixels (167 bytes): the side
# limit must refuse it before any pixel is allocated.
huge_png() {
  printf 'IHDR\x00\x00\x75\x30\x00\x00\x75\x30\x08\x02\x00\x00\x00' > ihdr
  local crc
  crc=$(gzip -c < ihdr | tail -c 8 | head -c 4 | od -An -tx1 | awk '{ printf "\\x%s\\x%s\\x%s\\x%s", $4, $3, $2, $1 }')
  { printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0d'; cat ihdr; printf "$crc"
    printf '\x00\x00\x00\x50IDAT'; head -c 84 /dev/urandom; } > "$1"
}
# A texture pack of one 1 x 1 bitmap whose name is empty.
empty_name_pack() {
  { printf '\x01\x00\x00\x00\x00'; head -c 12 /dev/zero   # one entry: reserved, "", four reserved fields
    head -c 2 /dev/zero                                                   # no frames
    head -c 18 /dev/zero                                                  # flags, alpha, key
    printf '\x3a\x00\x00\x00'                                            # 58 bytes of image
    printf 'BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
    printf '\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00'; head -c 24 /dev/zero
    printf '\x10\x20\x30\x00'; } > "$1"
}
# input_cases READ: bad inputs for a program that reads a file; READ FILE
# runs it on FILE.
input_cases() {
  local read=$1
  mkdir in-folder && $read in-folder
  check "input: a directory" 1 "cannot read in-folder: not a regular file \(a directory\)" echo "nothing written"
  mkfifo in-fifo && $read in-fifo
  check "input: a FIFO (no writer)" 1 "cannot read in-fifo: not a regular file \(a FIFO\)" echo "no wait, nothing written"
  $read /dev/zero
  check "input: /dev/zero" 1 "cannot read /dev/zero: not a regular file \(a character device\)" echo "nothing read, nothing written"
}

# show_input_cases PRODUCE EXT: the show's own files as the output, under any
# name, and from another folder the ones beside the program; then packs that
# fail to load after the output was checked. PRODUCE TARGET [PROGRAM] writes
# TARGET with the program (default $vorlanth).
show_input_cases() {
  local produce=$1
  mkdir -p before beside elsewhere
  cp music.mp3 "$(before music.mp3)"
  cp shaders/bump.fsp "$(before shaders/bump.fsp)"
  for name in music.mp3 ./music.mp3; do
    $produce $name
    check "the show's music as the output ($name)" 1 "cannot write $name: it is the show's music, which the show reads" unchanged music.mp3
  done
  ln music.mp3 tune.mp3 && ln -s music.mp3 linked-tune.mp3
  $produce tune.mp3
  check "a hard link to the music" 1 "cannot write tune.mp3: it is the show's music" unchanged music.mp3
  $produce linked-tune.mp3
  check "a symbolic link to the music" 1 "cannot write linked-tune.mp3: it is the show's music" unchanged music.mp3
  rm tune.mp3 linked-tune.mp3
  $produce ./shaders/../shaders/bump.fsp
  check "a shader file as the output" 1 "it is the shader file shaders/bump.fsp, which the show reads" unchanged shaders/bump.fsp
  # A release folder run from elsewhere finds its music beside the program.
  cp "$release/vorlanth" beside/vorlanth && cp music.mp3 beside/ && cp -r shaders beside/
  cp beside/music.mp3 "$(before beside/music.mp3)" && ln beside/music.mp3 elsewhere/tune.mp3
  local beside_vorlanth
  beside_vorlanth=$(wrap "$work/beside/vorlanth" beside-vorlanth)
  cd elsewhere
  $produce ../beside/music.mp3 "$beside_vorlanth"
  cd ..
  check "from another folder, the music beside the program" 1 "cannot write ../beside/music.mp3: it is the show's music" unchanged beside/music.mp3
  cd elsewhere
  $produce tune.mp3 "$beside_vorlanth"
  cd ..
  check "from another folder, a hard link to the music beside the program" 1 "cannot write tune.mp3: it is the show's music" unchanged beside/music.mp3
  cp beside/vorlanth "$(before beside/vorlanth)"
  $produce beside/vorlanth "$beside_vorlanth"
  check "the program itself as the output" 1 "cannot write beside/vorlanth: it is the program itself" unchanged beside/vorlanth
  # The texture pack inside a copy of the program, damaged: the show cannot
  # open after the output was checked (a capture's temporary file exists).
  perl -e 'local $/; open my $p, "<:raw", $ARGV[0] or die; my $pack = <$p>;
    open my $e, "+<:raw", $ARGV[1] or die; my $exe = <$e>;
    my $at = index($exe, substr($pack, 0, 4096)); die "the pack is not in the program\n" if $at < 0;
    seek $e, $at + 64, 0; print $e "\xff" x 4096; close $e or die' "$build/data/textures.pack" beside/vorlanth
  old damaged-pack.$2
  $produce damaged-pack.$2 "$beside_vorlanth"
  check "the program's texture pack damaged" 1 "^vorlanth: texture pack \(resource 778\)" unchanged damaged-pack.$2
  rm -rf beside elsewhere
}

case $group in
still)
  produce() { run "${2:-$vorlanth}" --still 30000 "$1"; }
  good() { same_as "$1" ref.png; }
  produce ref.png
  [ "$status" -eq 0 ] || { echo "FAIL: a plain still does not work: $(cat err.txt)"; exit 1; }
  output_cases png produce good
  show_input_cases produce png
  run "$vorlanth" --still 30000 ''
  check "an empty name" 2 "" nothing ''
  for signal in INT TERM; do
    old big1.png big2.png
    interrupt $signal 3 "$vorlanth" --size 4096x3072 --still 100000 big1.png --still 150000 big2.png --still 190000 big1.png
    check "SIG$signal mid-run (4096 x 3072)" $((128 + $(kill -l $signal))) "" unchanged_or_png big1.png
  done
  old big1.png big2.png
  interrupt KILL 3 "$vorlanth" --size 4096x3072 --still 100000 big1.png --still 150000 big2.png --still 190000 big1.png
  check "SIGKILL mid-run (4096 x 3072), then another still" 137 "" swept_after_kill big1.png after-kill.png maybe
  mv shaders/vertexshader.vsp shaders/vertexshader.vsp.real && mkfifo shaders/vertexshader.vsp
  produce fifo-shader.png
  check "input: a FIFO as a shader file" 0 "vertexshader.vsp is missing, empty or unreadable" valid_png fifo-shader.png
  rm shaders/vertexshader.vsp && mv shaders/vertexshader.vsp.real shaders/vertexshader.vsp
  ;;
capture)
  produce() { run "${2:-$vorlanth}" --capture "$1" --fps 10 --from 30000 --to 30500; }
  good() { frames "$1" 6 music; }
  produce ref.mp4
  [ "$status" -eq 0 ] || { echo "FAIL: a plain capture does not work: $(cat err.txt)"; exit 1; }
  # Encoded twice, a video need not be the same bytes: links are checked by frames.
  through_link() { [ -L "$1" ] && echo -n "link kept; " && frames "$(readlink -f "$1")" 6 music; }
  output_cases mp4 produce good
  show_input_cases produce mp4
  # Frames made beforehand that do not fit the capture: one line naming the
  # file and what does not fit, and no video.
  frames_from() { run "$vorlanth" --capture from-frames.mp4 --fps 10 --from 30000 --to 30500 --frames-from "$@"; }
  while IFS='|' read -r name size rate count codec expected; do
    ffmpeg -nostdin -v error -f lavfi -i "color=c=navy:size=$size:rate=$rate" -frames:v "$count" -c:v "$codec" -y "file:$name" ||
      { echo "FAIL: cannot make $name"; exit 1; }
    frames_from "$name"
    check "--frames-from: $size, $rate fps, $count frames, $codec" 1 "^vorlanth: --frames-from $name: $expected" nothing from-frames.mp4
  done <<'EOF_FRAMES'
small.nut|640x480|10|6|ffv1|holds 640x480 frames, not the capture's 800x600
large.nut|1024x768|10|6|ffv1|holds 1024x768 frames, not the capture's 800x600
wide.nut|800x450|10|6|ffv1|holds 800x450 frames, not the capture's 800x600
lossy.mkv|800x600|10|6|libx264|holds h264 frames, not the lossless FFV1 of a capture part
rate.nut|800x600|30|6|ffv1|holds 30 frames a second, not the capture's 10
long.nut|800x600|10|50|ffv1|holds 50 frames, not the range's 6
EOF_FRAMES
  head -c 4096 /dev/urandom > junk.nut
  frames_from junk.nut
  check "--frames-from: not a video" 1 "^vorlanth: --frames-from junk.nut: not a video that can be read" nothing from-frames.mp4
  frames_from small.nut --part-of 0
  check "--frames-from with --part-of" 2 "" first_line "--part-of and --frames-from cannot be combined"
  run "$vorlanth" --capture ''
  check "an empty name" 2 "" nothing ''
  # H.264 takes only even heights: refused before the first frame, not after the last.
  run "$vorlanth" --capture odd.mp4 --size 164x123 --fps 10 --from 30000 --to 30500
  check "an odd height for H.264 (164x123)" 1 "^vorlanth: --size 164x123: H.264 video \(odd.mp4\) takes only an even height; the nearest sizes are 160x120 and 168x126$" nothing odd.mp4
  for signal in INT TERM; do
    old long.mp4
    interrupt $signal 6 "$vorlanth" --capture long.mp4 --fps 30
    check "SIG$signal mid-capture" $((128 + $(kill -l $signal))) "" no_ffmpeg_left unchanged long.mp4
  done
  old long.mp4
  interrupt KILL 6 "$vorlanth" --capture long.mp4 --fps 30
  check "SIGKILL mid-capture, then another capture" 137 "" swept_after_kill long.mp4 after-kill.mp4
  mv music.mp3 music.real && mkfifo music.mp3
  produce fifo-music.mp4
  check "input: music.mp3 a FIFO" 0 "warning: music.mp3 is missing or not an MP3; the video is silent" frames fifo-music.mp4 6 silent
  rm music.mp3 && { printf 'ID3\x04\x00\x00\x00\x00\x02\x00'; head -c 256 /dev/urandom; } > music.mp3
  produce id3-music.mp4
  check "input: music.mp3 only an ID3 tag and noise" 0 "warning: music.mp3 is missing or not an MP3; the video is silent" frames id3-music.mp4 6 silent
  rm music.mp3 && head -c 64000 music.real > music.mp3
  produce cut-music.mp4
  check "input: music.mp3 cut short (its first 64 KB)" 0 "warning: music.mp3 ends at [0-9.]+ s \(cut short inside an MP3 frame\), before the range; the video is silent" frames cut-music.mp4 6 silent
  rm music.mp3 && mv music.real music.mp3
  ;;
vklp)
  run "$vorlanth" --still 30000 in.png --size 160x120
  run "$vklp" encode in.png ref.vkl
  [ "$status" -eq 0 ] || { echo "FAIL: a plain encode does not work: $(cat err.txt)"; exit 1; }
  produce() { run "$vklp" encode in.png "$1" > /dev/null; }
  good() { same_as "$1" ref.vkl; }
  output_cases vkl produce good
  run "$vklp" decode ref.vkl ref.png
  [ $root -eq 1 ] && { rm full/out.vkl; old full/out.png; run "$vklp" decode ref.vkl full/out.png
    check "decode onto a full disk" 1 "cannot write full/out.png: No space left on device" unchanged full/out.png; }
  run "$vklp" decode ref.vkl /dev/full
  check "decode to /dev/full" 1 "cannot write /dev/full: not a regular file \(a character device\)" still_kind /dev/full "character device"
  run "$vklp" info ref.vkl > /dev/full
  check "info to a full standard output" 1 "vklp: cannot write standard output: No space left on device" echo "-"
  decode() { run "$vklp" decode "$1" never.png; }
  input_cases decode
  { cat ref.vkl; head -c 1000 /dev/urandom; } > junk.vkl
  decode junk.vkl
  check "input: a stream and 1000 bytes of junk" 1 "junk.vkl: 1000 bytes follow the last plane section" nothing never.png
  cp ref.vkl flags.vkl && printf '\xff\xff\xff\xff' | dd of=flags.vkl bs=1 seek=16 conv=notrunc 2> /dev/null
  decode flags.vkl
  check "input: flags 0xFFFFFFFF" 1 "flags.vkl: flags 0xffffffff set bits other than bit 0" nothing never.png
  truncate -s 300M sparse.vkl
  run "$vklp" info sparse.vkl
  check "input: 300 MB stream" 1 "cannot read sparse.vkl: larger than 268435456 bytes" echo "nothing allocated"
  huge_png huge.png
  if [ $sanitized -eq 1 ]; then
    run "$vklp" encode huge.png huge.vkl
    limit="no memory limit under AddressSanitizer"
  else
    (ulimit -v 1000000; run "$vklp" encode huge.png huge.vkl; echo "$status" > status.txt)
    status=$(cat status.txt)
    limit="1 GB memory limit"
  fi
  check "input: PNG header of 30000 x 30000 ($limit)" 1 "huge.png: 30000 x 30000 pixels, larger than 8192 on a side" nothing huge.vkl
  run "$vorlanth" --still 30000 big.png --size 4096x3072
  run "$vklp" encode big.png big-ref.vkl
  unchanged_or_big() { cmp -s out.vkl "$(before out.vkl)" && echo "unchanged" || same_as out.vkl big-ref.vkl; }
  for signal in INT TERM; do
    old out.vkl
    interrupt $signal 1 "$vklp" encode big.png out.vkl
    check "SIG$signal mid-encode (4096 x 3072)" $((128 + $(kill -l $signal))) "" unchanged_or_big
  done
  ;;
packtool)
  pack=$build/data/textures.pack
  run "$packtool" extract "$pack" SNOW01.BMP ref.png
  [ "$status" -eq 0 ] || { echo "FAIL: a plain extract does not work: $(cat err.txt)"; exit 1; }
  produce() { run "$packtool" extract "$pack" SNOW01.BMP "$1"; }
  good() { same_as "$1" ref.png; }
  output_cases png produce good
  run "$packtool" list "$pack" > /dev/full
  check "list to a full standard output" 1 "packtool: cannot write standard output: No space left on device" echo "-"
  list() { run "$packtool" list "$1"; }
  input_cases list
  { cat "$pack"; printf x; } > damaged.pack
  old out.png
  run "$packtool" extract damaged.pack EL0000.VKL out.png
  check "input: the pack and one byte more (extract)" 1 "damaged.pack: texture pack .*: 1 bytes follow the last image" unchanged out.png
  run "$packtool" icon "$pack" EL0000.VKL 64 ''
  check "an empty output name (icon)" 2 "" nothing ''
  head -c 5000 "$build/data/meshes.pack" > cut-meshes.pack
  list cut-meshes.pack
  check "input: a mesh pack cut short (list)" 1 "^packtool: cut-meshes.pack: mesh pack \(resource 777\), mesh 0 [^;]*$" echo "-"
  truncate -s 300M sparse.pack
  run "$packtool" list sparse.pack
  check "input: 300 MB pack" 1 "cannot read sparse.pack: larger than 268435456 bytes" echo "nothing allocated"
  empty_name_pack empty.pack
  run "$packtool" list empty.pack > list.txt
  listed() { grep -qE '^  0 +bitmap +1 x 1 ' list.txt && echo "listed: entry 0, a 1 x 1 bitmap"; }
  check "input: an entry with an empty name" 0 "" listed
  run "$packtool" --help > help.txt
  usage_out() { grep -q '^usage: packtool list' help.txt && echo "the usage on standard output"; }
  check "--help" 0 "" usage_out
  for signal in INT TERM; do
    old sheet.png
    interrupt $signal 0.5 "$packtool" sheet "$pack" sheet.png
    check "SIG$signal mid-sheet" $((128 + $(kill -l $signal))) "" unchanged_or_png sheet.png
  done
  ;;
meshview)
  meshes=$build/data/meshes.pack
  produce() { run "$meshview" SNOWBALL "$1" "$meshes" > /dev/null; }
  good() { same_as "$1" ref.png; }
  produce ref.png
  [ "$status" -eq 0 ] || { echo "FAIL: a plain meshview does not work: $(cat err.txt)"; exit 1; }
  output_cases png produce good
  view() { run "$meshview" SNOWBALL never.png "$1"; }
  input_cases view
  for signal in INT TERM; do
    old view.png
    interrupt $signal 0.5 "$meshview" SNOWBALL view.png "$meshes"
    check "SIG$signal mid-run" $((128 + $(kill -l $signal))) "" unchanged_or_png view.png
  done
  ;;
musicgen)
  # Every render takes about 20 s: targets that are refused are refused
  # before it, so only the cases that write run it whole.
  render() { run "$musicgen" render --soundfont "$soundfont" --mid "$work/tune.mid" --mp3 "$1" > /dev/null; }
  render ref.mp3
  [ "$status" -eq 0 ] || { echo "FAIL: a plain render does not work: $(cat err.txt)"; exit 1; }
  good() { same_as "$1" ref.mp3; }
  output_cases mp3 render good
  run "$musicgen" report ref.mp3 > /dev/full
  check "report to a full standard output" 1 "musicgen: cannot write standard output: No space left on device" echo "-"
  report() { run "$musicgen" report "$1" > /dev/null; }
  input_cases report
  run "$musicgen" report no-such.mp3
  check "input: a missing file" 1 "cannot read no-such.mp3: No such file or directory" echo "-"
  run "$musicgen" report -missing.mp3
  check "input: a missing file named like an option" 1 "cannot read -missing.mp3: No such file or directory" echo "-"
  run "$musicgen" report -x.mp3 > report.txt
  measured() { grep -q "^all goals met" report.txt && echo "measured as a file (all goals met)"; }
  check "input: a file named like an option" 0 "" measured
  for signal in INT TERM; do
    old tune.mp3 tune.mid
    interrupt $signal 3 "$musicgen" render --soundfont "$soundfont" --mid tune.mid --mp3 tune.mp3
    check "SIG$signal mid-render" $((128 + $(kill -l $signal))) "" unchanged_all tune.mp3 tune.mid
  done
  ;;
*) echo "unknown group $group"; exit 2 ;;
esac
[ "$failures" -eq 0 ] || { echo "FAIL: $failures case(s)"; exit 1; }
echo "ok: $group"
