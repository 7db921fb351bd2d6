// The capture: the output and the frames file checked first, then an
// offscreen session draws each frame into the encoder pipe (or ffmpeg reads
// the frames file), and the temporary file replaces the target only when
// every frame went in, ffmpeg ended with status 0 and said nothing.
#include "app/video_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "app/encoder_pipe.h"
#include "app/show_inputs.h"
#include "app/show_session.h"
#include "platform/mp3_probe.h"
#include "platform/safe_file.h"
#include "platform/system.h"

namespace {

class Progress {
 public:
  explicit Progress(int64_t total) : total_(total), terminal_(systemStandardErrorIsTerminal()) {}

  void frameDone(int64_t done) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    double elapsed = duration<double>(now - start_).count();
    bool last = done == total_;
    if (!last && duration<double>(now - lastShown_).count() < (terminal_ ? 0.2 : 5.0)) return;
    lastShown_ = now;
    double fps = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    int left = fps > 0 ? static_cast<int>(static_cast<double>(total_ - done) / fps) : 0;
    if (terminal_) {
      int filled = static_cast<int>(30 * done / total_);
      std::fprintf(stderr, "\r[%.*s%.*s] frame %lld/%lld  %5.1f fps  %d:%02d left ", filled,
                   "##############################", 30 - filled, "..............................",
                   static_cast<long long>(done), static_cast<long long>(total_), fps, left / 60, left % 60);
      if (last) std::fputc('\n', stderr);
    } else {
      std::fprintf(stderr, "vorlanth: frame %lld/%lld, %.1f fps, %d:%02d left\n",
                   static_cast<long long>(done), static_cast<long long>(total_), fps, left / 60, left % 60);
    }
  }

 private:
  int64_t total_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastShown_ = start_;
};

// ffprobe's rate "30/1" reads "30"; any other fraction stays as it is.
std::string wholeRate(const std::string &rate) {
  return rate.size() > 2 && rate.compare(rate.size() - 2, 2, "/1") == 0 ? rate.substr(0, rate.size() - 2)
                                                                        : rate;
}

// Frames made beforehand must be the ones this capture would draw: lossless
// (FFV1), of its size and rate, and exactly as many as its range holds.
bool checkFramesFile(const CaptureSettings &s, std::string &error) {
  std::FILE *file = openRegularFile(s.framesFile, error);
  if (!file) return false;
  std::fclose(file);
  Encoder probe;
  if (!startEncoder("ffprobe", ffprobeArguments(s.framesFile), probe, error)) return false;
  const std::string ended = finishEncoder(probe);
  std::map<std::string, std::string> stream;
  std::string said;
  size_t start = 0;
  while (start < probe.said.size()) {
    size_t end = probe.said.find('\n', start);
    if (end == std::string::npos) end = probe.said.size();
    const std::string line = probe.said.substr(start, end - start);
    const size_t equals = line.find('=');
    if (equals != std::string::npos && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == equals)
      stream[line.substr(0, equals)] = line.substr(equals + 1);
    else if (said.empty() && !line.empty())
      said = line;
    start = end + 1;
  }
  const std::string what = "--frames-from " + s.framesFile + ": ";
  const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
  const std::string frameSize = stream["width"] + "x" + stream["height"];
  const int64_t total = captureFrameCount(s.fromMs, s.toMs, s.fps);
  if (!said.empty() || !ended.empty() || stream["codec_name"].empty())
    error = what + "not a video that can be read (" +
            (!said.empty()    ? encoderReason(said)
             : !ended.empty() ? ended
                              : "no video stream") +
            ")";
  else if (stream["codec_name"] != "ffv1")
    error = what + "holds " + stream["codec_name"] + " frames, not the lossless FFV1 of a capture part";
  else if (frameSize != size)
    error = what + "holds " + frameSize + " frames, not the capture's " + size;
  else if (stream["r_frame_rate"] != std::to_string(s.fps) + "/1")
    error = what + "holds " + wholeRate(stream["r_frame_rate"]) + " frames a second, not the capture's " +
            std::to_string(s.fps);
  else if (stream["nb_read_packets"] != std::to_string(total))
    error = what + "holds " + stream["nb_read_packets"] + " frames, not the range's " + std::to_string(total);
  else
    return true;
  return false;
}

// The output takes the size, can be written and is none of the show's inputs.
bool checkOutput(const CaptureSettings &s, std::string &error) {
  return checkCaptureSize(s, error) && checkOutputTarget(s.file, error) && refuseShowInput(s.file, error);
}

// How drawing the range into the encoder ended.
struct Drawn {
  bool opened = true;  // false: the show could not open (`error` says why)
  bool pipeOk = true;  // false: ffmpeg stopped reading frames
  std::string error;
  std::chrono::steady_clock::time_point firstFrame;
};

// Draws the range into the encoder, after the frames before it, unseen, for
// a part of a longer capture.
Drawn drawFrames(const CaptureSettings &s, gfx::Backend renderer, bool gentle, Encoder &encoder) {
  Drawn drawn;
  ShowDescription show{WindowKind::Offscreen, s.width, s.height};
  show.renderer = renderer;
  show.gentle = gentle;
  show.ownPicture = true;
  drawn.opened = openShow(show, drawn.error);
  if (!drawn.opened) {
    closeShow();
    return drawn;
  }
  // A part of a longer capture starts as that capture would reach it: the
  // GL state a frame leaves (current normals, colours, projections) can
  // carry on for many frames, so the range's earlier frames are drawn first,
  // unseen. They count in the progress: they take time too.
  const int64_t unseen = s.historyFromMs < 0 ? 0 : captureFrameCount(s.historyFromMs, s.fromMs - 1, s.fps);
  const int64_t total = captureFrameCount(s.fromMs, s.toMs, s.fps);
  Progress progress(unseen + total);
  for (int64_t k = 0; k < unseen; ++k) {
    drawUnseenShowFrameAt(captureFrameTime(s.historyFromMs, k, s.fps));
    progress.frameDone(k + 1);
  }
  int width = 0, height = 0;
  showSurfaceSize(width, height);
  FrameWriter writer(encoder.child, width, height);
  std::vector<uint8_t> frame;
  drawn.firstFrame = std::chrono::steady_clock::now();
  for (int64_t k = 0; k < total && drawn.pipeOk; ++k) {
    drawShowFrameAt(captureFrameTime(s.fromMs, k, s.fps), &frame);
    drawn.pipeOk = writer.submit(frame);
    if (drawn.pipeOk) progress.frameDone(unseen + k + 1);
  }
  drawn.pipeOk = writer.finish() && drawn.pipeOk;
  closeShow();
  return drawn;
}

// The show's music for the capture's range, or "" for a silent video; a
// music that is missing, not an MP3 or ends before the range does gets one
// warning.
std::string captureMusic(const CaptureSettings &s) {
  const DataFile &music = showInputs().music;
  // A part carries no music.
  if (isLosslessPart(s.file)) return "";
  if (!music.found) {
    std::fprintf(stderr, "vorlanth: warning: music.mp3 %s; the video is silent\n", music.problem.c_str());
    return "";
  }
  Mp3Scan scan;
  std::string problem;
  if (!scanMp3(music.path, scan, problem)) {
    std::fprintf(stderr, "vorlanth: warning: %s is missing or not an MP3; the video is silent\n",
                 music.path.c_str());
    return "";
  }
  if (scan.durationMs >= s.toMs) return music.path;
  const std::string why = problem.empty() ? "" : " (" + problem + ")";
  if (scan.durationMs <= s.fromMs) {
    std::fprintf(stderr, "vorlanth: warning: %s ends at %.1f s%s, before the range; the video is silent\n",
                 music.path.c_str(), scan.durationMs / 1000.0, why.c_str());
    return "";
  }
  std::fprintf(stderr, "vorlanth: warning: %s ends at %.1f s%s; the video is silent after it\n",
               music.path.c_str(), scan.durationMs / 1000.0, why.c_str());
  return music.path;
}

// The output and its container, checked before anything is drawn: 0, or the
// exit status after one line (2 for a name no container takes).
int refusedTarget(const CaptureSettings &settings) {
  std::string error;
  const int status = !checkOutput(settings, error) ? 1 : !checkCaptureContainer(settings.file, error) ? 2 : 0;
  if (status) std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
  return status;
}

}  // namespace

int runCapture(const CaptureSettings &requested, gfx::Backend renderer, bool gentle) {
  CaptureSettings settings = requested;
  std::string error;
  SafeOutput output;
  if (const int status = refusedTarget(settings)) return status;
  settings.musicFile = captureMusic(settings);
  if ((!settings.framesFile.empty() && !checkFramesFile(settings, error)) ||
      !output.open(settings.file, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return 1;
  }
  settings.file = output.temporaryPath();
  Encoder encoder;
  if (!startEncoder("ffmpeg", ffmpegArguments(settings), encoder, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return 1;
  }
  const int64_t total = captureFrameCount(settings.fromMs, settings.toMs, settings.fps);
  // Frames made beforehand go to ffmpeg from their file; none are drawn.
  Drawn drawn;
  drawn.firstFrame = std::chrono::steady_clock::now();
  if (settings.framesFile.empty()) drawn = drawFrames(settings, renderer, gentle, encoder);
  const std::string ended = finishEncoder(encoder);
  // A show that could not open says why itself; ffmpeg then only saw its
  // input end early.
  if (!drawn.opened) {
    std::fprintf(stderr, "vorlanth: %s\n", drawn.error.c_str());
    return 1;
  }
  // Each of these alone means the file is not the whole video: ffmpeg can
  // end with status 0 after failing to write its file.
  if (!encoder.said.empty() || !ended.empty() || !drawn.pipeOk) {
    std::fprintf(stderr, "vorlanth: the capture failed: %s\n",
                 !encoder.said.empty() ? encoderReason(encoder.said).c_str()
                 : !ended.empty()      ? ended.c_str()
                                       : "ffmpeg stopped reading frames");
    return 1;
  }
  if (!output.commit(error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return 1;
  }
  // From the first frame to the finished file, the loading and the unseen
  // frames left out.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn.firstFrame).count();
  std::fprintf(stderr, "vorlanth: wrote %s (%lld frames in %.2f s, %.1f fps)\n", requested.file.c_str(),
               static_cast<long long>(total), seconds,
               seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
  return 0;
}

int printCaptureParts(const CaptureSettings &settings, int parts) {
  if (const int status = refusedTarget(settings)) return status;
  for (const CapturePart &part : captureParts(settings.fromMs, settings.toMs, settings.fps, parts))
    std::printf("%lld\t%lld\t%lld\n", static_cast<long long>(part.fromMs), static_cast<long long>(part.toMs),
                static_cast<long long>(part.frames));
  return finishStandardOutput("vorlanth") ? 0 : 1;
}
