#!/usr/bin/env bash
# A capture split in two parts rendered by two parallel jobs on this machine
# (scripts/split-capture.sh, whose final encode is made to share) against one
# `vorlanth --capture --quality share` of the same range: the same decoded
# frames, frame for frame with their times, and the same decoded audio. At 60 fps the frames fall between milliseconds, so the
# second part starts where rounding would move a frame if it started anywhere
# but on a whole second.
#   split_capture_test.sh EXE SCRIPT
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
cd "$scratch"

range=(--from 128000 --to 130500 --fps 60)
"$exe" --capture one.mp4 "${range[@]}" --quality share 2>one.log || fail "one-process capture: $(cat one.log)"
"$script" "${range[@]}" --parts 2 --jobs 2 --vorlanth "$exe" split.mp4 2>split.log ||
  fail "split capture: $(cat split.log)"
grep -q '151 frames in 2 parts' split.log || fail "not two parts of 151 frames: $(head -1 split.log)"
[ -z "$(ls -A | grep -v -e '^one' -e '^split')" ] || fail "left behind: $(ls -A)"

frames() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#'; }
sound() { ffmpeg -v error -i "$1" -map 0:a -f md5 -; }
frames one.mp4 >one.frames && frames split.mp4 >split.frames || fail "cannot decode the videos"
[ "$(wc -l <one.frames)" -eq 151 ] || fail "the one-process capture has $(wc -l <one.frames) frames, not 151"
cmp -s one.frames split.frames || fail "the frames differ: $(diff one.frames split.frames | head -4)"
[ -n "$(sound one.mp4)" ] && [ "$(sound one.mp4)" = "$(sound split.mp4)" ] || fail "the audio differs"
echo "ok: 151 frames and the audio the same in two parts as in one process"

# The same range over this machine and another one that parallel reaches by
# ssh (a stand-in that runs the command here, so the parts still go through
# the remote path: a fresh folder, rsync back, removal; parallel keeps only
# what it learnt of the login under sshlogin/). Parts made on this machine must
# not be lost to the remote jobs' fresh folders.
mkdir home
cat >home/remote-shell <<'EOF_SSH'
#!/bin/sh
# ssh [options] HOST COMMAND...: COMMAND run here as ssh runs it there, by a
# login shell in the home folder (parallel's job and rsync find their folder
# from there, and the job runs under $SHELL).
while [ $# -gt 0 ]; do
  case $1 in -[lpoiFJ]) shift 2 ;; -*) shift ;; *) break ;; esac
done
shift
[ "${1-}" != -- ] || shift
cd "$HOME" || exit 255
SHELL=/bin/sh exec sh -c "$*"
EOF_SSH
chmod +x home/remote-shell
HOME=$PWD/home PARALLEL_SSH=$PWD/home/remote-shell "$script" "${range[@]}" --parts 3 --sshlogin 1/: \
  --sshlogin 1/peer --vorlanth "$exe" remote.mp4 2>remote.log || fail "split with a remote login: $(cat remote.log)"
frames remote.mp4 >remote.frames || fail "cannot decode the video made with a remote login"
cmp -s one.frames remote.frames || fail "the frames made with a remote login differ: $(diff one.frames remote.frames | head -4)"
[ "$(sound one.mp4)" = "$(sound remote.mp4)" ] || fail "the audio made with a remote login differs"
[ -z "$(find home -mindepth 1 -path home/.parallel -prune -o ! -name remote-shell -print)" ] &&
  [ -z "$(find home/.parallel/tmp -mindepth 1 -maxdepth 1 ! -name sshlogin 2>/dev/null)" ] ||
  fail "the remote folders were left: $(find home)"
rm -rf home remote.*
echo "ok: the same video with parts made here and on a remote login"

# The final encode's quality is the script's choice; a wrong one stops it
# before any part is drawn.
"$script" --from 128000 --to 128500 --fps 10 --parts 1 --quality fast --vorlanth "$exe" fast.mp4 \
  2>fast.log || fail "split capture with --quality fast: $(cat fast.log)"
codec=$(ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 fast.mp4)
[ "$codec" = mp3 ] || fail "--quality fast gave $codec audio, not the music as it is"
if "$script" --quality best --vorlanth "$exe" best.mp4 2>best.log; then fail "--quality best gave success"; fi
grep -qx "split-capture: --quality: 'best' is not fast or share" best.log || fail "--quality best: $(cat best.log)"
rm -f fast.* best.log
echo "ok: the final encode's quality is chosen, a wrong one refused"

# Frames that fall short of the range are a failed capture, not a short video.
"$exe" --capture short.nut --from 128000 --to 128100 --fps 60 2>/dev/null || fail "cannot capture a part"
if "$exe" --capture short.mp4 --from 128000 --to 128500 --fps 60 --frames-from short.nut 2>short.log; then
  fail "a short frames file gave success"
fi
grep -qx "vorlanth: the capture failed: short.nut holds 7 frames of the range's 31" short.log ||
  fail "short frames: $(cat short.log)"
[ ! -e short.mp4 ] || fail "a short frames file left short.mp4"
rm -f short.nut short.log
echo "ok: frames that fall short of the range fail the capture"

# A part that cannot be rendered stops the whole capture; nothing is left.
if "$script" --from 0 --to 1000 --fps 30 --parts 2 --vorlanth /bin/false bad.mp4 2>bad.log; then
  fail "a failing part gave success"
fi
[ ! -e bad.mp4 ] && [ -z "$(ls -A | grep -v -e '^one' -e '^split' -e '^bad.log')" ] ||
  fail "a failed split capture left $(ls -A)"
echo "ok: a failing part fails the capture and leaves nothing"
