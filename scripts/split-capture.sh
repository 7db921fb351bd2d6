#!/usr/bin/env bash
# A capture spread over several machines: vorlanth cuts the range into parts
# of whole seconds (--parts), GNU parallel renders each part losslessly
# (vorlanth --capture PART.nut --part-of FROM: the frames before the part are
# drawn unseen, since GL state a frame leaves can carry on for many frames) on
# this machine or over ssh on others, ffmpeg's concat joins the parts, and
# vorlanth encodes the joined frames once with the music (--frames-from, at
# --quality share unless told otherwise). The video is the one a single
# `vorlanth --capture` at that quality makes.
#
# Every argument, every program it needs and the output are checked before the
# first frame is drawn. SIGINT, SIGTERM or SIGHUP stop the running step (GNU
# parallel and its jobs, ffmpeg or vorlanth) and remove the work folder. The
# steps get a parent-death signal, so they stop even when this script is
# killed outright; the work folder it leaves then is removed by the next run
# with its output in the same folder.
# Needs bash, GNU parallel, ffmpeg, ffprobe, awk, setpriv and flock
# (util-linux), and rsync when other machines take part.
set -uo pipefail

name=split-capture
usage() {
  printf '%s\n' \
    "usage: ${0##*/} [--from MS] [--to MS] [--fps N] [--size WxH]" \
    "       [--parts N] [--jobs N] [--sshlogin LOGIN ...] [--quality fast|share]" \
    "       [--gentle] [--vorlanth PROGRAM] OUT" \
    "  --from, --to, --fps, --size  the capture's range, frame rate and size, as" \
    "                    vorlanth --capture takes them" \
    "  --parts N         cut the range into N parts of whole seconds (default: 4" \
    "                    for each login)" \
    "  --jobs N          parts rendered at a time on each login (at most $max_jobs;" \
    "                    default: one for each core)" \
    "  --sshlogin LOGIN  GNU parallel's login, repeatable: \":\" is this machine (the" \
    "                    default), \"2/user@host\" renders two parts at a time there" \
    "  --quality Q       the final encode: share (default) to be passed on, fast" \
    "                    to be quick, as vorlanth --capture --quality takes it" \
    "  --gentle          the gentle show's frames, as vorlanth --gentle draws them" \
    "  --vorlanth PROGRAM  the program on every machine (default: vorlanth on PATH)," \
    "                    with its music and shaders; other machines need rsync too" \
    "The parts and their join are kept in a folder beside OUT until the end" \
    "(lossless: about 15 MB a second of video at 800x600, 60 fps)."
}
die() {
  echo "$name: $*" >&2
  exit 1
}
bad_usage() {
  echo "$name: $*" >&2
  usage >&2
  exit 2
}

# The running step and the signal that stops it; the reader of its messages.
child="" child_stop="" reader="" work=""
stop() {
  trap '' INT TERM HUP
  if [ -n "$child" ]; then
    kill -s "$child_stop" "$child" 2>/dev/null
    wait "$child"
  fi
  [ -z "$reader" ] || wait "$reader"
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM
trap 'stop 129' HUP
trap '[ -z "$work" ] || rm -rf -- "$work"' EXIT

# parallel starts a process for every job slot it is given before the first
# job, to learn whether the system allows that many: a huge count forks
# thousands. A capped count is told once the capture has passed its checks.
max_jobs=64 notices=()
capped() {  # WHAT COUNT: sets $count
  [[ $2 =~ ^[0-9]+$ && $2 =~ [1-9] ]] || bad_usage "$1: '$2' is not a whole number from 1"
  if [ ${#2} -gt 9 ] || [ $((10#$2)) -gt $max_jobs ]; then
    notices+=("$name: $1: $2 parts at a time is more than $max_jobs; rendering $max_jobs at a time")
    count=$max_jobs
  else
    count=$((10#$2))
  fi
}

capture=() parts="" jobs="" quality=share vorlanth=vorlanth outs=() logins=() gentle=()
while [ $# -gt 0 ]; do
  case $1 in
    --gentle)
      gentle=(--gentle)
      shift
      ;;
    --from | --to | --fps | --size | --parts | --jobs | --sshlogin | --quality | --vorlanth)
      [ $# -ge 2 ] || bad_usage "$1 needs a value"
      case $1 in
        --parts) parts=$2 ;;
        --jobs) jobs=$2 ;;
        --sshlogin) logins+=("$2") ;;
        --quality) quality=$2 ;;
        --vorlanth) vorlanth=$2 ;;
        *) capture+=("$1" "$2") ;;
      esac
      shift 2
      ;;
    -h | --help)
      usage 2>/dev/null || die "cannot write the usage to standard output"
      exit 0
      ;;
    --)
      shift
      outs+=("$@")
      break
      ;;
    -*) bad_usage "unknown option '$1'" ;;
    *)
      outs+=("$1")
      shift
      ;;
  esac
done
[ ${#outs[@]} -eq 1 ] || bad_usage "one output file is needed, not ${#outs[@]}"
out=${outs[0]}
[ -n "$out" ] || bad_usage "the output file name is empty"
[[ $quality =~ ^(fast|share)$ ]] || die "--quality: '$quality' is not fast or share"
jobsopt=()
if [ -n "$jobs" ]; then
  capped --jobs "$jobs"
  jobsopt=(-j "$count")
fi

# A login list may hold several logins split by commas, each with its own job
# count ("2/user@host").
[ ${#logins[@]} -gt 0 ] || logins=(:)
sshopts=() remote=() login_count=0
for list in "${logins[@]}"; do
  rest=$list
  while :; do
    login=${rest%%,*}
    [ -n "$login" ] || bad_usage "--sshlogin: '$list' holds an empty login"
    if [[ $login =~ ^([0-9]+)/(.+)$ ]]; then
      host=${BASH_REMATCH[2]}
      capped "--sshlogin '$login'" "${BASH_REMATCH[1]}"
      login=$count/$host
    fi
    sshopts+=(--sshlogin "$login")
    [ "${login#*/}" = : ] || remote=(--workdir ... --return '{2}' --cleanup)
    login_count=$((login_count + 1))
    [ "$rest" != "${rest#*,}" ] || break
    rest=${rest#*,}
  done
done

need() {  # PROGRAM WHAT-IT-DOES
  command -v "$1" >/dev/null || die "$1 is not on PATH: $2"
}
need parallel "GNU parallel renders the parts"
need ffprobe "it counts the frames of each part"
need ffmpeg "it joins the parts"
need awk "it reads the messages of the parts"
need setpriv "util-linux's setpriv stops the steps with this script"
need flock "util-linux's flock keeps a run's work folder from the next run"
[ ${#remote[@]} -eq 0 ] || need rsync "the parts made on other machines come back with it"
command -v "$vorlanth" >/dev/null || die "'$vorlanth' is not a program on PATH (--vorlanth PROGRAM)"
# A path stays a path from the parts' folder; a bare name is looked up on PATH
# on every machine.
case $vorlanth in /*) ;; */*) vorlanth=$PWD/$vorlanth ;; esac

# vorlanth checks the capture's arguments and the output as a capture would,
# and cuts the range: one line a part, its first and last time and its frame
# count. Anything else it says is a warning or, if it fails, the reason.
[ -n "$parts" ] || parts=$((login_count * 4))
said=$("$vorlanth" --capture "$out" --parts "$parts" "${capture[@]}" 2>&1)
status=$?
part_from=() part_to=() part_frames=() messages=() total=0
while IFS= read -r line; do
  if [[ $status -eq 0 && $line =~ ^([0-9]+)$'\t'([0-9]+)$'\t'([0-9]+)$ ]]; then
    part_from+=("${BASH_REMATCH[1]}") part_to+=("${BASH_REMATCH[2]}") part_frames+=("${BASH_REMATCH[3]}")
    total=$((total + BASH_REMATCH[3]))
  elif [ -n "$line" ]; then
    messages+=("$line")
  fi
done < <(printf '%s\n' "$said")
first=${messages[0]-}
if [ "$status" -eq 2 ]; then
  [ "$first" != "vorlanth: unknown option '--parts'" ] ||
    die "'$vorlanth' cannot cut a capture into parts (it has no --parts)"
  bad_usage "${first#vorlanth: }"
fi
if [ "$status" -ne 0 ]; then
  [ -n "$first" ] || die "'$vorlanth' failed (status $status) without saying why"
  die "${first#vorlanth: }"
fi
[ ${#part_from[@]} -gt 0 ] || die "'$vorlanth' gave no parts for the range"
messages+=("${notices[@]}")
[ ${#messages[@]} -eq 0 ] || printf '%s\n' "${messages[@]}" >&2

# Absolute: the parts made on this machine are written there from another folder.
case $out in
  */*) folder=${out%/*} ;;
  *) folder=. ;;
esac
outdir=$(cd -- "${folder:-/}" 2>/dev/null && pwd) || die "cannot enter the folder of $out"
# A run holds its work folder locked for as long as any of its processes can
# write there. One that is not locked, has not changed for a minute and holds
# nothing but what a run puts there (its parts, their join and the writer's
# temporary files of those) was left by a run that was killed; a folder of
# that name with anything else in it is someone's, and stays.
ours() {  # FOLDER: true when every entry is a file a run makes
  [ -z "$(find "$1" -mindepth 1 -regextype posix-extended \
    ! \( -type f -regex '.*/(\.part-[A-Za-z0-9]{6}-)?(part-[0-9]{4,}|joined)\.nut' \) -print -quit 2>&1)" ]
}
for old in "$outdir"/.split-capture-??????; do
  [ -d "$old" ] && [ ! -L "$old" ] && [ -n "$(find "$old" -maxdepth 0 -mmin +1)" ] && ours "$old" || continue
  { exec {lock}<"$old"; } 2>/dev/null || continue
  if flock -n "$lock" && rm -rf -- "$old"; then
    echo "$name: removed $old, left by a run that was killed" >&2
  fi
  exec {lock}<&-
done
made=$(mktemp -d "$outdir/.split-capture-XXXXXX" 2>&1) ||
  die "cannot make a work folder in $outdir: ${made#mktemp: }"
work=$made
exec {held}<"$work" && flock -n "$held" || die "cannot lock the work folder $work"

# A step runs in the background, so that a stop signal is handled at once and
# not when the step ends, with SIGINT and SIGQUIT back at their defaults (a
# background command starts with them ignored), and with a parent-death signal.
spawn() {  # STOP-SIGNAL FOLDER COMMAND...
  local stop=$1 folder=$2
  shift 2
  (cd -- "$folder" && exec env --default-signal=INT,QUIT setpriv --pdeathsig "$stop" -- "$@") <&0 &
  child=$! child_stop=$stop
}
finish() {  # sets $status
  wait "$child"
  status=$?
  child=""
}

# The messages of a step: a part that is written is shown, and for a failure
# the failed part (parallel names its file) and what it said last are kept,
# or for another step its last message.
read_messages='
  /^parallel: This job failed:/ {
    if ((getline command) > 0 && match(command, /--capture part-[0-9]+\.nut/))
      failed = substr(command, RSTART + 15, RLENGTH - 19) + 0
    next
  }
  /^[0-9]+\t/ {
    tab = index($0, "\t")
    part = substr($0, 1, tab - 1) + 0
    line = substr($0, tab + 1)
    if (line ~ /^vorlanth: wrote /) {
      printf "%s: part %d of %d rendered\n", name, part, parts > "/dev/stderr"
      fflush("/dev/stderr")
    } else if (line !~ /^vorlanth: frame /) {
      said[part] = line
    }
    next
  }
  NF { last = $0 }
  END {
    print failed
    print failed ? said[failed] : last
  }'
run_read() {  # STOP-SIGNAL FOLDER COMMAND...: sets $status, $failed, $reason
  coproc READER { awk -v name="$name" -v parts=${#part_from[@]} "$read_messages"; }
  # Copies: bash closes a coprocess's own descriptors once it has ended.
  local to_reader from_reader
  exec {to_reader}>&"${READER[1]}" {from_reader}<&"${READER[0]}"
  eval "exec ${READER[1]}>&- ${READER[0]}<&-"
  reader=$READER_PID
  spawn "$@" >&"$to_reader" 2>&1
  exec {to_reader}>&-
  finish
  IFS= read -r failed <&"$from_reader"
  IFS= read -r reason <&"$from_reader"
  exec {from_reader}<&-
  wait "$reader"
  reader=""
}

# Parts made on other machines: every job runs in a fresh folder that parallel
# makes, fetches the part from and removes. A part made on this machine is
# fetched by nobody, so its job goes back to the work folder and writes it there.
part_opts=()
for ((i = 0; i < ${#capture[@]}; i += 2)); do
  case ${capture[i]} in --fps | --size) part_opts+=("${capture[@]:i:2}") ;; esac
done
[ ${#part_from[@]} -eq 1 ] && word=part || word=parts
echo "$name: $total frames in ${#part_from[@]} $word on ${logins[*]}" >&2
run_read INT "$work" parallel -q --colsep '\t' --halt now,fail=1 --tagstring '{1}' \
  "${jobsopt[@]}" "${sshopts[@]}" "${remote[@]}" \
  sh -c '[ "$PARALLEL_SSHLOGIN" != : ] || cd "$0" && exec "$@"' "$work" \
  "$vorlanth" --capture '{2}' --part-of "${part_from[0]}" --from '{3}' --to '{4}' "${part_opts[@]}" "${gentle[@]}" \
  :::: - < <(for ((i = 0; i < ${#part_from[@]}; i++)); do
    printf '%04d\tpart-%04d.nut\t%s\t%s\n' $((i + 1)) $((i + 1)) "${part_from[i]}" "${part_to[i]}"
  done)
if [ "$status" -ne 0 ]; then
  [ -z "$failed" ] ||
    die "part $failed (${part_from[failed - 1]} to ${part_to[failed - 1]} ms) failed${reason:+: $reason}"
  die "the parts could not be rendered: ${reason:-GNU parallel ended with status $status}"
fi

# Each part must hold exactly its frames before the join.
list=""
for ((i = 0; i < ${#part_from[@]}; i++)); do
  printf -v file 'part-%04d.nut' $((i + 1))
  got=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
    -of csv=p=0 "file:$work/$file" 2>&1) || die "cannot read $file: ${got##*$'\n'}"
  [ "$got" = "${part_frames[i]}" ] || die "$file holds $got frames, not ${part_frames[i]}"
  list+="file 'file:$file'"$'\n'
done
# The list comes on standard input; "file:" keeps a name with a colon a file.
run_read TERM "$work" ffmpeg -hide_banner -nostats -loglevel error -f concat -safe 0 \
  -protocol_whitelist file,pipe -i pipe: -map 0:v -c copy file:joined.nut < <(printf '%s' "$list")
# ffmpeg can end with status 0 after failing to write its file.
if [ "$status" -ne 0 ] || [ -n "$reason" ]; then
  die "the parts could not be joined: ${reason:-ffmpeg ended with status $status}"
fi

spawn TERM . "$vorlanth" --capture "$out" "${capture[@]}" --quality "$quality" --frames-from "$work/joined.nut"
finish
exit "$status"
