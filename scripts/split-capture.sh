#!/usr/bin/env bash
# A capture spread over several machines: the range is cut into parts of whole
# seconds, GNU parallel renders each part losslessly (vorlanth --capture
# PART.nut --part-of FROM: the frames before the part are drawn unseen, since
# GL state a frame leaves can carry on for many frames) on this machine or
# over ssh on others, ffmpeg's concat joins the parts, and vorlanth encodes
# the joined frames once with the music (--frames-from; --quality, default
# share). The video is the one `vorlanth --capture` at that quality makes.
#
#   scripts/split-capture.sh [--from MS] [--to MS] [--fps N] [--size WxH]
#                            [--parts N] [--jobs N] [--sshlogin LOGIN ...]
#                            [--quality fast|share] [--vorlanth PROGRAM] OUT
#
# --sshlogin is GNU parallel's (repeatable; ":" is this machine, the default;
# "2/user@host" runs two parts at a time there). Every machine needs the same
# vorlanth (PROGRAM, default "vorlanth" on PATH) with its music and shaders,
# and rsync: the parts come back over ssh with it. The parts and their join
# are kept in a folder beside OUT until the end (lossless: about 15 MB a
# second of video at 800x600, 60 fps).
set -euo pipefail

usage() {
  sed -n '10,12p' "$0" | sed 's/^# *//' >&2
  exit 2
}
die() { echo "split-capture: $*" >&2; exit 1; }

from=0 to=205000 fps=60 size="" parts=0 jobs="" vorlanth=vorlanth out="" quality=share
logins=()
while [ $# -gt 0 ]; do
  case $1 in
    --from|--to|--fps|--size|--parts|--jobs|--sshlogin|--vorlanth|--quality)
      [ $# -ge 2 ] || usage
      case $1 in
        --from) from=$2 ;; --to) to=$2 ;; --fps) fps=$2 ;; --size) size=$2 ;;
        --parts) parts=$2 ;; --jobs) jobs=$2 ;; --sshlogin) logins+=("$2") ;;
        --vorlanth) vorlanth=$2 ;; --quality) quality=$2 ;;
      esac
      shift 2 ;;
    -h|--help) usage ;;
    --) shift; [ $# -eq 1 ] || usage; out=$1; shift ;;
    -*) echo "split-capture: unknown option '$1'" >&2; usage ;;
    *) [ -z "$out" ] || usage; out=$1; shift ;;
  esac
done
[ -n "$out" ] || usage
number() { [[ $2 =~ ^[0-9]{1,9}$ ]] || die "$1: '$2' is not a whole number"; }
number --from "$from"; number --to "$to"; number --fps "$fps"; number --parts "$parts"
[ -z "$jobs" ] || number --jobs "$jobs"
[[ $quality =~ ^(fast|share)$ ]] || die "--quality: '$quality' is not fast or share"
[ "$fps" -ge 1 ] && [ "$from" -lt "$to" ] || die "--fps must be at least 1 and --from before --to"
[ ${#logins[@]} -gt 0 ] || logins=(:)
command -v "$vorlanth" >/dev/null || die "'$vorlanth' not found (--vorlanth PROGRAM)"
# A path stays a path from the parts' folder; a bare name is looked up on PATH
# on every machine.
case $vorlanth in /*|'') ;; */*) vorlanth=$PWD/$vorlanth ;; esac

# The frame times of a capture: frame k at from + round(k * 1000 / fps), the
# last one at or before `to` (as vorlanth counts them).
frame_ms() { echo $(( (2 * $1 * 1000 + fps) / (2 * fps) )); }
total=$(( (to - from) * fps / 1000 ))
while [ $(( from + $(frame_ms $((total + 1))) )) -le "$to" ]; do total=$((total + 1)); done
total=$((total + 1))

# Parts start on whole seconds of frames, where frame k * fps falls exactly on
# a millisecond: each part's own frame times are then the range's.
[ "$parts" -gt 0 ] || parts=$(( ${#logins[@]} * 4 ))
seconds=$(( (total + fps * parts - 1) / (fps * parts) ))
chunk=$(( seconds * fps ))
ranges=()
k0=0
while [ "$k0" -lt "$total" ]; do
  k1=$(( k0 + chunk < total ? k0 + chunk : total ))
  # A last part of one frame joins the one before (a range needs two times).
  if [ $(( total - k1 )) -eq 1 ]; then k1=$total; fi
  part_from=$(( from + k0 * 1000 / fps ))
  if [ "$k1" -eq "$total" ]; then part_to=$to; else part_to=$(( from + $(frame_ms "$k1") - 1 )); fi
  ranges+=("$part_from $part_to $(( k1 - k0 ))")
  k0=$k1
done

# Absolute: the parts made on this machine are written there from another folder.
outdir=$(cd -- "$(dirname -- "$out")" 2>/dev/null && pwd) || die "cannot enter the folder of $out"
work=$(mktemp -d "$outdir/.split-capture-XXXXXX")
trap 'rm -rf -- "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

sizeopt=()
[ -z "$size" ] || sizeopt=(--size "$size")
# With other machines every job runs in a fresh folder that parallel makes,
# fetches the part from and removes; a part made on this machine is fetched by
# nobody, so its job goes back to the work folder and writes it there.
sshopts=() remote=()
for login in "${logins[@]}"; do
  sshopts+=(--sshlogin "$login")
  [ "$login" = : ] || remote=(--workdir ... --return '{2}' --cleanup)
done
jobsopt=()
[ -z "$jobs" ] || jobsopt=(-j "$jobs")
echo "split-capture: $total frames in ${#ranges[@]} parts on ${logins[*]}" >&2

# One line per part: its number, file, first and last time, frame count.
i=0
for r in "${ranges[@]}"; do
  set -- $r
  printf '%04d\tpart-%04d.nut\t%s\t%s\t%s\n' "$i" "$i" "$1" "$2" "$3"
  i=$((i + 1))
done > "$work/parts.tsv"
(cd "$work" && parallel -q --colsep '\t' --halt now,fail=1 "${jobsopt[@]}" "${sshopts[@]}" "${remote[@]}" \
  sh -c '[ "$PARALLEL_SSHLOGIN" != : ] || cd "$0" && exec "$@"' "$work" \
  "$vorlanth" --capture '{2}' --part-of "$from" --from '{3}' --to '{4}' --fps "$fps" "${sizeopt[@]}" \
  :::: parts.tsv) || die "a part failed"

# Each part must hold exactly its frames before the join.
while IFS=$'\t' read -r _ file _ _ count; do
  got=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
        -of csv=p=0 "file:$work/$file") || die "cannot read $file"
  [ "$got" = "$count" ] || die "$file holds $got frames, not $count"
  printf "file '%s'\n" "$file"
done < "$work/parts.tsv" > "$work/parts.txt"
# "file:": a folder named like a protocol ("take2:") stays a folder.
ffmpeg -hide_banner -nostats -loglevel error -f concat -i "file:$work/parts.txt" -map 0:v -c copy \
  "file:$work/joined.nut" || die "the parts could not be joined"

"$vorlanth" --capture "$out" --from "$from" --to "$to" --fps "$fps" "${sizeopt[@]}" \
  --quality "$quality" --frames-from "$work/joined.nut"
