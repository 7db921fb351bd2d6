#!/usr/bin/env bash
# A capture split in two parts rendered by two parallel jobs on this machine
# (scripts/split-capture.sh, whose final encode is made to share) against one
# `vorlanth --capture --quality share` of the same range: the same decoded
# frames, frame for frame with their times, and the same decoded audio. At 60 fps the frames fall between milliseconds, so the
# second part starts where rounding would move a frame if it started anywhere
# but on a whole second. Before that, what the script refuses before drawing a
# frame, the job counts it hands GNU parallel, how a failed part is reported,
# and how it stops on a signal.
#   split_capture_test.sh EXE SCRIPT
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
cd "$scratch" || exit 1

# The program with its calls logged; HANG_ENCODE keeps the final encoding
# running, FAIL_FROM fails the part that starts there.
cat >fake <<EOF
#!/bin/sh
echo "\$*" >>"$scratch/calls"
case " \$* " in
  *" --frames-from "*) [ -z "\${HANG_ENCODE-}" ] || exec sleep 600 ;;
  *" --from \${FAIL_FROM-none} "*) echo "vorlanth: the capture failed: no frames today" >&2; exit 1 ;;
esac
exec "$exe" "\$@"
EOF
chmod +x fake
fake=$scratch/fake
# What the current folder holds besides the given names.
others() (
  shopt -s dotglob nullglob
  for entry in *; do
    for keep; do [ "$entry" != "$keep" ] || continue 2; done
    echo "$entry"
  done
)

# Wrong arguments, missing programs and a bad output are refused before any
# frame is drawn: one line naming what failed (and the usage for a wrong
# command line), nothing rendered, nothing left.
mkdir checks && cd checks || fail "cannot make a folder"
mkdir folder
music=$(dirname "$exe")/music.mp3
music_was=$(stat -c '%s %Y' "$music")
run_path=$PATH
refused() {  # STATUS START-OF-LINE ARGS...
  local want=$1 line=$2
  shift 2
  rm -f ../calls
  PATH=$run_path "$script" --vorlanth "$fake" "$@" 2>err.log >/dev/null
  local status=$?
  [ "$status" -eq "$want" ] || fail "$*: status $status, not $want: $(cat err.log)"
  case $(head -1 err.log) in "split-capture: $line"*) ;; *) fail "$*: said '$(head -1 err.log)'" ;; esac
  if [ "$want" -eq 2 ]; then
    sed -n 2p err.log | grep -q '^usage: split-capture.sh ' || fail "$*: no usage after the line"
  else
    [ "$(wc -l <err.log)" -eq 1 ] || fail "$*: more than one line: $(cat err.log)"
  fi
  ! grep -q -e --part-of -e --frames-from ../calls 2>/dev/null || fail "$*: rendered first: $(cat ../calls)"
  [ -z "$(others err.log folder)" ] && [ -z "$(ls -A folder)" ] || fail "$*: left $(ls -A . folder)"
}
refused 2 "--to: '206000'" --from 204000 --to 206000 out.mp4
refused 2 "--to: '999999999'" --to 999999999 out.mp4
refused 2 "--fps: '1000'" --jobs 999999999 --fps 1000 out.mp4
refused 2 "--size: '100x100'" --size 100x100 out.mp4
refused 2 "--size: ''" --size "" out.mp4
refused 2 "--jobs: '0'" --jobs 0 out.mp4
refused 2 "--jobs: 'many'" --jobs many out.mp4
refused 2 "one output file" --fps 30
refused 2 "unknown option '--fsp'" --fsp 30 out.mp4
refused 1 "cannot write folder" folder
refused 1 "--size 164x123: H.264 video (out.mp4) takes only an even height" --size 164x123 --parts 2 out.mp4
refused 2 "cannot write .part-abc123-mine.mp4: named like a temporary file" .part-abc123-mine.mp4
refused 1 "cannot write $music" "$music"
refused 1 "'./nowhere' is not a program" --vorlanth ./nowhere out.mp4
[ "$(stat -c '%s %Y' "$music")" = "$music_was" ] || fail "the show's music was touched"
for missing in parallel ffprobe ffmpeg; do
  rm -rf ../bin && mkdir ../bin
  for tool in bash env setpriv flock awk mktemp rm parallel ffprobe ffmpeg; do
    [ "$tool" = "$missing" ] || ln -s "$(command -v "$tool")" ../bin/ || fail "no $tool"
  done
  run_path=$scratch/bin refused 1 "$missing is not on PATH" out.mp4
done
"$script" --help >help.txt 2>err.log || fail "--help failed: $(cat err.log)"
[ ! -s err.log ] && head -1 help.txt | grep -q '^usage: split-capture.sh ' || fail "--help: $(cat help.txt err.log)"
for option in --from --to --fps --size --parts --jobs --sshlogin --vorlanth; do
  grep -q -- "$option" help.txt || fail "--help does not tell $option"
done
cd .. && rm -rf checks bin calls
echo "ok: bad arguments, programs and outputs refused in one line before rendering"

# Job counts reach parallel capped: it starts a process for every job slot
# before the first job. A stand-in parallel keeps its arguments.
mkdir -p jobs/bin && cd jobs || fail "cannot make a folder"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/jobs/args"\nexit 1\n' "$scratch" >bin/parallel
chmod +x bin/parallel
given() {  # NOTICE-OR-EMPTY WANTED-ARGUMENTS ARGS...
  local notice=$1 wanted=$2
  shift 2
  PATH=$PWD/bin:$PATH "$script" --vorlanth "$fake" --from 128000 --to 128100 "$@" out.mp4 2>err.log
  [ "$(grep -c 'more than 64' err.log)" -eq "$([ -n "$notice" ] && echo 1 || echo 0)" ] &&
    { [ -z "$notice" ] || grep -q -x -F "split-capture: $notice" err.log; } || fail "$*: said $(cat err.log)"
  case " $(paste -s -d ' ' args) " in *" $wanted "*) ;; *) fail "$*: parallel got $(paste -s -d ' ' args)" ;; esac
}
given "--jobs: 999999999 parts at a time is more than 64; rendering 64 at a time" "-j 64" --jobs 999999999
given "--sshlogin '999999999/:': 999999999 parts at a time is more than 64; rendering 64 at a time" \
  "--sshlogin 64/:" --sshlogin 999999999/:
given "" "-j 3" --jobs 3
cd .. && rm -rf jobs
echo "ok: job counts capped at 64"

# A part that fails stops the capture, named in one line with its range and
# what it said; nothing is left.
mkdir failing && cd failing || fail "cannot make a folder"
FAIL_FROM=130000 "$script" --vorlanth "$fake" --from 128000 --to 130500 --parts 2 --jobs 2 out.mp4 2>err.log &&
  fail "a failing part gave success"
[ "$(tail -1 err.log)" = "split-capture: part 2 (130000 to 130500 ms) failed: vorlanth: the capture failed: no frames today" ] &&
  [ "$(wc -l <err.log)" -eq 2 ] || fail "a failing part: $(cat err.log)"
[ -z "$(others err.log)" ] || fail "a failed split capture left $(ls -A)"
cd .. && rm -rf failing
# A full disk (a small file system of its own, where one can be mounted).
mkdir full
if unshare -rm --propagation private true 2>/dev/null; then
  unshare -rm --propagation private sh -c 'mount -t tmpfs -o size=100k tmpfs "$1" && cd "$1" && shift &&
    "$@" 2>"$0"; echo "status $? left:$(ls -A)" >>"$0"' "$scratch/full.log" "$scratch/full" \
    "$script" --vorlanth "$fake" --from 128000 --to 128500 --fps 10 --size 160x120 out.mp4
  [ "$(tail -1 full.log)" = "status 1 left:" ] && [ "$(wc -l <full.log)" -eq 3 ] &&
    sed -n 2p full.log | grep -q '^split-capture: part 1 (128000 to 128500 ms) failed: .*No space left' ||
    fail "a full disk: $(cat full.log)"
  echo "ok: a failing part and a full disk fail the capture in one line"
else
  echo "ok: a failing part fails the capture in one line (skipped the full disk: no mount namespace)"
fi
rm -rf full full.log

# SIGINT, SIGTERM or SIGHUP sent to the script alone (as a service manager
# sends them) stop it within a second, whatever step runs, with no process
# and no work folder left; SIGKILL leaves no process either.
descendants() {
  local p
  for p in $(ps -o pid= --ppid "$1"); do echo "$p" && descendants "$p"; done
}
living() {  # PIDS...: those still running (a zombie has ended)
  local p state
  for p; do state=$(ps -o stat= -p "$p") && [ "${state#Z}" = "$state" ] && echo "$p"; done
}
stopped() {  # SIGNAL STATUS STEP ARGS...: SIGNAL sent while a process whose command holds STEP runs
  local signal=$1 want=$2 step=$3 pid kids="" status left running=
  shift 3
  mkdir stop && cd stop || fail "cannot make a folder"
  # A background command of a script starts with SIGINT ignored; a service's does not.
  env --default-signal=INT "$script" --vorlanth "$fake" "$@" out.mp4 2>err.log &
  pid=$!
  until [ -n "$kids" ] && ps -o args= -p "$(echo $kids | tr ' ' ,)" | grep -q -- "$step"; do
    [ -n "$(living "$pid")" ] || fail "SIG$signal: the capture ended before $step ran: $(cat err.log)"
    sleep 0.1
    kids=$(descendants "$pid")
  done
  # bash would report the death by SIGKILL on its own: the status says nothing more.
  [ "$signal" != KILL ] || disown "$pid"
  kill -s "$signal" "$pid"
  local deadline=$(($(date +%s%N) + 1000000000))
  left=$(living "$pid" $kids)
  while [ -n "$left" ] && [ "$(date +%s%N)" -lt "$deadline" ]; do
    sleep 0.05
    left=$(living "$pid" $kids)
  done
  # What ended (or became a zombie) between the last look and this one ended in time.
  [ -z "$left" ] || left=$(living $left)
  [ -z "$left" ] || running=$(ps -o args= -p "$(echo $left | tr ' ' ,)")
  if [ -n "$left" ] && [ -n "$running" ]; then
    kill -KILL $left 2>/dev/null
    fail "SIG$signal during $step: still running a second later: $running"
  fi
  if [ "$signal" = KILL ]; then
    # Nothing cleans up at SIGKILL: the next run removes the work folder (below).
    rm -rf .split-capture-*
  else
    wait "$pid"
    status=$?
    [ "$status" -eq "$want" ] || fail "SIG$signal during $step: status $status, not $want: $(cat err.log)"
  fi
  [ -z "$(others err.log)" ] || fail "SIG$signal during $step left $(ls -A)"
  cd .. && rm -rf stop
}
long=(--from 0 --to 60000 --parts 2 --jobs 1)
stopped TERM 143 ffmpeg "${long[@]}"
stopped INT 130 ffmpeg "${long[@]}"
stopped KILL - ffmpeg "${long[@]}"
HANG_ENCODE=1 stopped HUP 129 "sleep 600" --from 128000 --to 128500 --fps 10 --size 160x120
rm -f calls
echo "ok: a signal stops the capture within a second and leaves nothing"

# The work folder a killed run leaves is removed by the next run beside it once
# it has not changed for a minute and no process holds it locked, as a running
# capture holds its own.
mkdir sweep && cd sweep || fail "cannot make a folder"
mkdir .split-capture-killed .split-capture-active .split-capture-recent .split-capture-mine12
touch .split-capture-killed/{part-0001.nut,.part-Ab12Cd-part-0002.nut,joined.nut} .split-capture-mine12/notes.txt
# A folder of someone else's named like a work folder stays, whatever its age.
touch -d '-2 minutes' .split-capture-killed .split-capture-active .split-capture-mine12
exec {held}<.split-capture-active && flock -n "$held" || fail "cannot lock a folder"
"$script" --vorlanth "$fake" --from 128000 --to 128300 --fps 10 --size 160x120 out.mp4 2>err.log ||
  fail "a capture beside left work folders: $(cat err.log)"
exec {held}<&-
[ -f .split-capture-mine12/notes.txt ] || fail "a folder named like a work folder, with a file of its own, was removed"
rm -r .split-capture-mine12
[ "$(others err.log out.mp4)" = "$(printf '%s\n' .split-capture-active .split-capture-recent)" ] ||
  fail "beside left work folders, the capture kept $(others err.log out.mp4)"
grep -q -x -F "split-capture: removed $PWD/.split-capture-killed, left by a run that was killed" err.log ||
  fail "the removal of a left work folder untold: $(cat err.log)"
cd .. && rm -rf sweep calls
echo "ok: the work folder of a killed run is removed by the next one"

range=(--from 128000 --to 130500 --fps 60)
"$exe" --capture one.mp4 "${range[@]}" --quality share 2>one.log || fail "one-process capture: $(cat one.log)"
"$script" "${range[@]}" --parts 2 --jobs 2 --vorlanth "$exe" split.mp4 2>split.log ||
  fail "split capture: $(cat split.log)"
grep -q '151 frames in 2 parts' split.log || fail "not two parts of 151 frames: $(head -1 split.log)"
[ -z "$(others fake one.mp4 one.log split.mp4 split.log)" ] || fail "left behind: $(ls -A)"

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

# --gentle reaches every part: a range with a white flash split in two is the
# gentle capture of one process, frame for frame, not the plain one.
gentle_range=(--from 20800 --to 21600 --fps 10 --quality fast)
"$exe" --capture gentle-one.mp4 "${gentle_range[@]}" --gentle 2>/dev/null || fail "one-process gentle capture"
"$exe" --capture plain-one.mp4 "${gentle_range[@]}" 2>/dev/null || fail "one-process plain capture"
"$script" "${gentle_range[@]}" --parts 2 --gentle --vorlanth "$exe" gentle-split.mp4 2>gentle.log ||
  fail "split capture with --gentle: $(cat gentle.log)"
frames gentle-one.mp4 >gentle-one.frames && frames gentle-split.mp4 >gentle-split.frames &&
  frames plain-one.mp4 >plain-one.frames || fail "cannot decode the gentle videos"
cmp -s gentle-one.frames gentle-split.frames || fail "the split gentle frames differ from one process's"
! cmp -s gentle-one.frames plain-one.frames || fail "the gentle frames are the plain ones: no flash in the range"
rm -f gentle-* plain-* gentle.log
echo "ok: --gentle reaches every part"

# Frames that fall short of the range are a failed capture, not a short video.
"$exe" --capture short.nut --from 128000 --to 128100 --fps 60 2>/dev/null || fail "cannot capture a part"
if "$exe" --capture short.mp4 --from 128000 --to 128500 --fps 60 --frames-from short.nut 2>short.log; then
  fail "a short frames file gave success"
fi
grep -qx "vorlanth: --frames-from short.nut: holds 7 frames, not the range's 31" short.log ||
  fail "short frames: $(cat short.log)"
[ ! -e short.mp4 ] || fail "a short frames file left short.mp4"
echo "ok: frames that fall short of the range fail the capture"
