#!/usr/bin/env bash
# The program's --still and --capture, run for real: one case per call.
#   offscreen_cli_test.sh CASE EXE AUDIO_LAG
set -u
case_name=$1
exe=$(readlink -f "$2")
audio_lag=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
# Runs the program; sets status and err (its standard error).
run() { "$exe" "$@" 2>err.txt; status=$?; err=$(cat err.txt); }
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1; stderr: $err"; }
expect_err() { grep -q -- "$1" err.txt || fail "stderr lacks '$1': $err"; }

# A stand-in for ffmpeg that keeps the raw frames it is fed (the last argument
# is the output file, given as "file:" and an absolute path).
cat > fake_ffmpeg <<'SH'
#!/bin/sh
for last; do :; done
cat > "${last#file:}"
SH
# One that reads one frame and dies.
cat > dying_ffmpeg <<'SH'
#!/bin/sh
head -c 720000 > /dev/null
exit 3
SH
chmod +x fake_ffmpeg dying_ffmpeg

case $case_name in
still_png)
  # One line on standard output for each file written, none with --quiet.
  "$exe" --still 3000 "late frame.png" --still 1000 early.png >out.txt 2>err.txt
  status=$? err=$(cat err.txt)
  expect_status 0
  printf 'wrote late frame.png (800\xc3\x97600, 3000 ms)\nwrote early.png (800\xc3\x97600, 1000 ms)\n' >want.txt
  cmp -s out.txt want.txt || fail "standard output: $(cat out.txt)"
  "$exe" --still 1000 quiet.png --quiet >out.txt 2>err.txt || fail "--quiet: $(cat err.txt)"
  [ ! -s out.txt ] && [ -s quiet.png ] || fail "--quiet printed: $(cat out.txt)"
  for f in "late frame.png" early.png; do
    file "$f" | grep -q "PNG image data, 800 x 600" || fail "$f is not an 800x600 PNG: $(file "$f")"
  done
  run --still 1000 big.png --size 1600x1200
  expect_status 0
  file big.png | grep -q "1600 x 1200" || fail "big.png: $(file big.png)" ;;
stills_independent)
  # Stills of several windows in one call, in no order of time, are each the
  # still rendered alone: nothing one leaves behind reaches another (the snow
  # sheets at 128500 once showed what the 43500 window had left).
  times="160500 128500 43500"
  args=()
  for t in $times; do args+=(--still "$t" "together-$t.png"); done
  run "${args[@]}"
  expect_status 0
  for t in $times; do
    run --still "$t" "alone-$t.png"
    expect_status 0
    cmp -s "together-$t.png" "alone-$t.png" || fail "the still at $t differs from the same still rendered alone"
  done ;;
still_bad_path)
  run --still 1000 /nonexistent-dir/x.png
  expect_status 1
  expect_err "cannot write /nonexistent-dir/x.png" ;;
capture_frames_repeat)
  # The same range twice gives the same frames, byte for byte, frame for frame.
  for n in 1 2; do
    VORLANTH_FFMPEG=./fake_ffmpeg "$exe" --capture "out $n.raw" --fps 20 --from 1500 --to 2500 \
      2>err.txt || fail "capture $n: $(cat err.txt)"
    split -b 720000 -d -a 3 "out $n.raw" "frames$n."
  done
  count=$(ls frames1.* | wc -l)
  [ "$count" -eq 21 ] || fail "expected 21 frames, got $count"
  (cd . && for f in frames1.*; do cmp -s "$f" "frames2.${f#frames1.}" || fail "frame $f differs"; done) ;;
capture_bad_path)
  run --capture /nonexistent-dir/out.mp4 --to 100
  expect_status 1
  expect_err "cannot write /nonexistent-dir/out.mp4" ;;
capture_no_ffmpeg)
  VORLANTH_FFMPEG=/nonexistent/ffmpeg run --capture out.mp4 --to 100
  expect_status 1
  expect_err "not found: install ffmpeg" ;;
capture_ffmpeg_dies)
  VORLANTH_FFMPEG=./dying_ffmpeg timeout 60 "$exe" --capture out.mp4 --fps 30 --from 0 --to 5000 2>err.txt
  status=$?; err=$(cat err.txt)
  [ "$status" -ne 124 ] || fail "hung after ffmpeg died"
  expect_status 1
  expect_err "ffmpeg failed with exit status 3" ;;
capture_interrupted)
  # SIGTERM (as Ctrl-C) stops a long capture at once.
  printf '#!/bin/sh\nexec cat > /dev/null\n' > discard_ffmpeg && chmod +x discard_ffmpeg
  VORLANTH_FFMPEG=./discard_ffmpeg "$exe" --capture out.mp4 --fps 60 2>err.txt &
  pid=$!
  for _ in $(seq 100); do grep -q "frame" err.txt && break; sleep 0.2; done
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fail "still capturing 5 s after SIGTERM"; fi
  wait "$pid"; status=$?
  [ "$status" -eq 143 ] || fail "exit status $status after SIGTERM, expected 143"
  # From a frames file ffmpeg does all the work while the program only waits
  # for it: SIGTERM then stops that encoder too, and at once.
  printf 'x' > frames.nut
  # ffprobe's description of the file, on its standard error as the program
  # asks for it.
  printf '#!/bin/sh\nprintf "%%s\\n" codec_name=ffv1 width=800 height=600 r_frame_rate=10/1 nb_read_packets=11 >&2\n' \
    > probe_stub && chmod +x probe_stub
  printf '#!/bin/sh\necho $$ > encoder.pid\nexec sleep 300\n' > slow_ffmpeg && chmod +x slow_ffmpeg
  VORLANTH_FFPROBE=./probe_stub VORLANTH_FFMPEG=./slow_ffmpeg "$exe" --capture out.mp4 --fps 10 --from 0 \
    --to 1000 --frames-from frames.nut 2>err.txt &
  pid=$!
  for _ in $(seq 100); do [ -s encoder.pid ] && break; sleep 0.1; done
  [ -s encoder.pid ] || { kill -KILL "$pid"; fail "the encoder never started: $(cat err.txt)"; }
  kill -TERM "$pid"
  wait "$pid"; status=$?
  encoder=$(cat encoder.pid)
  for _ in $(seq 50); do kill -0 "$encoder" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$encoder" 2>/dev/null; then kill -KILL "$encoder"; fail "the encoder ran on after SIGTERM"; fi
  [ "$status" -eq 143 ] || fail "exit status $status after SIGTERM from a frames file, expected 143"
  ! ls -A | grep -q -e "^\.part-" -e "^out\.mp4$" || fail "files left after SIGTERM: $(ls -A)" ;;
capture_frames_from_joined)
  # Lossless parts joined by ffmpeg's concat, as the split capture joins them:
  # the seams' timestamps are a tick apart, and every frame still reaches the
  # video, in order.
  command -v ffmpeg > /dev/null || fail "ffmpeg is not installed"
  for i in 0 1 2 3 4 5; do
    ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=800x600:rate=60" \
      -vf "trim=start_frame=$((i * 60)),setpts=PTS-STARTPTS" -frames:v 60 -pix_fmt yuv420p -c:v ffv1 "part$i.nut" ||
      fail "making part $i"
    echo "file 'part$i.nut'" >> parts.txt
  done
  ffmpeg -hide_banner -loglevel error -f concat -safe 0 -i parts.txt -map 0:v -c copy joined.nut || fail "joining"
  run --capture out.mp4 --fps 60 --from 0 --to 5999 --frames-from joined.nut
  expect_status 0
  frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 out.mp4)
  [ "$frames" = 360 ] || fail "the video holds $frames frames, not the joined file's 360"
  # Paired by number with the joined frames: one dropped and a duplicated one
  # would pair every frame between them with its neighbour.
  psnr=$(ffmpeg -hide_banner -nostats -i out.mp4 -i joined.nut -lavfi \
           "[0:v]setpts=N/FRAME_RATE/TB[a];[1:v]setpts=N/FRAME_RATE/TB[b];[a][b]psnr" -f null - 2>&1 |
         sed -n 's/.*PSNR .* average:\([0-9.]*\).*/\1/p')
  awk -v p="$psnr" 'BEGIN { exit !(p + 0 >= 40) }' || fail "the frames' PSNR is '$psnr' dB, not 40 or more" ;;
capture_music_in_step)
  # A late range through the real ffmpeg: 11 frames and the music from the
  # range's first frame, sample for sample, as long as the video.
  command -v ffmpeg > /dev/null || fail "ffmpeg is not installed"
  ln -s "$(dirname "$exe")/music.mp3" music.mp3
  run --capture "late range.mp4" --fps 10 --from 150000 --to 151000
  expect_status 0
  frames=$(ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames \
             -of csv=p=0 "late range.mp4")
  [ "$frames" = 11 ] || fail "expected 11 frames, got $frames"
  ffmpeg -v error -i "late range.mp4" -map 0:a -f s16le -ac 2 got.raw || fail "no audio stream"
  ffmpeg -v error -ss 150.000 -t 1.1 -i music.mp3 -f s16le -ac 2 want.raw
  want=$(stat -c %s want.raw) got=$(stat -c %s got.raw)
  cmp -s -n "$want" got.raw want.raw || fail "the audio is not the music from 150 s"
  # At most one MP3 frame (1152 samples of 4 bytes) longer than the video.
  [ "$got" -le $(( want + 4608 )) ] || fail "audio of $got bytes for a 1.1 s video ($want)" ;;
capture_share)
  # --quality share through the real ffmpeg: High profile, AAC, the index
  # before the frames, and the music from the range's first frame. AAC gives
  # other samples than the MP3, so the two are lined up by correlation: the
  # best shift must be none, where music a priming block late (1024 samples)
  # is found that far off.
  command -v ffmpeg > /dev/null || fail "ffmpeg is not installed"
  ln -s "$(dirname "$exe")/music.mp3" music.mp3
  run --capture share.mp4 --quality share --fps 10 --from 150000 --to 151000
  expect_status 0
  probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of csv=p=0 share.mp4; }
  [ "$(probe v profile)" = High ] || fail "video profile $(probe v profile), not High"
  [ "$(probe a codec_name)" = aac ] || fail "audio codec $(probe a codec_name), not aac"
  first=$(ffprobe -v trace share.mp4 2>&1 | grep -o "type:'\(moov\|mdat\)'" | head -n 1)
  [ "$first" = "type:'moov'" ] || fail "the index is not before the frames ($first first)"
  mono() { ffmpeg -v error "$@" -f s16le -ac 1 -ar 44100 -; }
  mono -i share.mp4 -map 0:a > got.raw || fail "no audio stream"
  mono -ss 150.000 -t 1.1 -i music.mp3 > want.raw
  mono -ss 150.000 -t 1.1 -i music.mp3 -af adelay=1024S > late.raw
  read -r lag correlation < <("$audio_lag" want.raw got.raw 2048) || fail "audio_lag failed"
  [ "$lag" = 0 ] && awk "BEGIN { exit !($correlation > 0.95) }" ||
    fail "the audio is $lag samples off the music from 150 s (correlation $correlation)"
  read -r lag _ < <("$audio_lag" want.raw late.raw 2048) || fail "audio_lag failed"
  [ "$lag" = 1024 ] || fail "music 1024 samples late was found $lag samples off" ;;
capture_silent_warning)
  echo "not music" > music.mp3
  VORLANTH_FFMPEG=./fake_ffmpeg run --capture out.raw --to 100
  expect_status 0
  expect_err "warning: music.mp3 is missing or not an MP3; the video is silent" ;;
capture_part_progress)
  # A part draws the frames before it unseen first: they count in its progress
  # (20 unseen, then its own 2), so a long catch-up is never a silence.
  VORLANTH_FFMPEG=./fake_ffmpeg run --capture part.raw --part-of 0 --from 2000 --to 2100 --fps 10
  expect_status 0
  grep -q "^vorlanth: frame 22/22, " err.txt || fail "no progress over the unseen frames: $err"
  grep -q "^vorlanth: wrote part.raw (2 frames in " err.txt || fail "closing line: $err" ;;
capture_unknown_extension)
  # A name ffmpeg would find no container for is refused before the show
  # opens or ffmpeg starts: status 2, one line naming what works.
  mkdir bin
  printf '#!/bin/sh\ntouch "%s/started"\n' "$work" >bin/ffmpeg
  chmod +x bin/ffmpeg
  for args in "--capture show" "--capture clip.ogv --fps 10" "--capture show.mp4.txt --parts 2"; do
    # shellcheck disable=SC2086
    PATH="$work/bin:$PATH" run $args
    expect_status 2
    [ "$(grep -c . err.txt)" -eq 1 ] || fail "not one line for $args: $err"
    expect_err "use one of .mp4 .mkv .mov .webm .nut"
    [ ! -e started ] || fail "ffmpeg was started for $args"
  done
  [ "$(ls -A | sort)" = "$(printf '%s\n' bin dying_ffmpeg err.txt fake_ffmpeg | sort)" ] ||
    fail "files left: $(ls -A)" ;;
capture_webm_qualities)
  # .webm at both qualities through the real ffmpeg: VP9 and Opus both, the
  # real-time speed of fast giving another (larger) file than share.
  command -v ffmpeg > /dev/null || fail "ffmpeg is not installed"
  ln -s "$(dirname "$exe")/music.mp3" music.mp3
  for quality in fast share; do
    run --capture "$quality.webm" --quality "$quality" --fps 15 --from 30000 --to 31000
    expect_status 0
    for stream in v:vp9 a:opus; do
      codec=$(ffprobe -v error -select_streams "${stream%%:*}" -show_entries stream=codec_name -of csv=p=0 \
        "$quality.webm")
      [ "$codec" = "${stream#*:}" ] || fail "$quality.webm: $codec, not ${stream#*:}"
    done
  done
  fast=$(stat -c %s fast.webm) share=$(stat -c %s share.webm)
  echo "fast.webm $fast bytes, share.webm $share bytes"
  [ "$fast" -gt "$share" ] || fail "fast.webm is not larger than share.webm" ;;
bad_times)
  for args in "--still -5 a.png" "--still 99999999999 a.png" "--still soon a.png" \
              "--start -1" "--start 1e5" "--capture x.mp4 --fps 0" "--size 800x500 --still 0 a.png"; do
    # shellcheck disable=SC2086
    run $args
    expect_status 2
    [ "$(grep -c . err.txt)" -ge 2 ] || fail "no usage after the error for: $args"
    head -n 1 err.txt | grep -q "^vorlanth: " || fail "no one-line error for: $args"
  done ;;
*) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
