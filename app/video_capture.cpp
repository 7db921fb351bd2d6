// The video capture: ffmpeg started with an argument vector, frames converted
// to YUV and written to its standard input by a writer thread, so that
// rendering, conversion and encoding overlap. ffmpeg writes a temporary file
// beside the target (the safe writer's), which replaces the target only when
// every frame went in, ffmpeg ended with status 0 and said nothing.
#include "app/video_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/offscreen_render.h"
#include "app/yuv_frame.h"
#include "platform/library_output.h"
#include "platform/mp3_probe.h"
#include "platform/safe_file.h"
#include "platform/system.h"

int64_t captureFrameTime(int64_t fromMs, int64_t k, int fps) {
  return fromMs + (2 * k * 1000 + fps) / (2 * static_cast<int64_t>(fps));
}

int64_t captureFrameCount(int64_t fromMs, int64_t toMs, int fps) {
  int64_t k = (toMs - fromMs) * fps / 1000;
  while (captureFrameTime(fromMs, k + 1, fps) <= toMs) ++k;
  while (k >= 0 && captureFrameTime(fromMs, k, fps) > toMs) --k;
  return k + 1;
}

namespace {

bool endsWith(const std::string &s, const char *suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

std::string seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string ffmpegProgram() {
  const char *over = std::getenv("VORLANTH_FFMPEG");
  return over && *over ? over : "ffmpeg";
}

int encoderThreads() { return std::max(1u, std::thread::hardware_concurrency() / 2); }

// A name ffmpeg takes as a file whatever it holds: not an option (a leading
// "-"), not a URL or protocol ("take2:final.mp4").
std::string ffmpegFileName(const std::string &path) { return "file:" + absolutePath(path); }

}  // namespace

std::vector<std::string> ffmpegArguments(const CaptureSettings &s) {
  int64_t frames = captureFrameCount(s.fromMs, s.toMs, s.fps);
  // The video lasts frames / fps seconds; the audio is cut to the same length.
  std::string duration = seconds(frames * 1000 / s.fps);
  std::vector<std::string> a = {ffmpegProgram(), "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  if (s.framesFile.empty())
    a.insert(a.end(), {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                       std::to_string(s.width) + "x" + std::to_string(s.height), "-framerate",
                       std::to_string(s.fps), "-i", "pipe:0"});
  else
    a.insert(a.end(), {"-i", ffmpegFileName(s.framesFile)});
  const bool lossless = endsWith(s.file, ".nut");
  if (!s.musicFile.empty() && !lossless)
    a.insert(a.end(), {"-ss", seconds(s.fromMs), "-t", duration, "-i", ffmpegFileName(s.musicFile)});
  a.insert(a.end(), {"-map", "0:v"});
  if (!s.musicFile.empty() && !lossless) a.insert(a.end(), {"-map", "1:a"});
  // The frames are BT.601, limited range; said so, players do not guess
  // BT.709 for the larger sizes.
  a.insert(a.end(), {"-colorspace", "smpte170m", "-color_range", "tv"});
  if (lossless) {
    // Every frame exactly as drawn, to be joined with other parts and
    // encoded once; the music is added then.
    a.insert(a.end(), {"-c:v", "ffv1"});
  } else if (endsWith(s.file, ".webm")) {
    a.insert(a.end(), {"-c:v", "libvpx-vp9", "-crf", "30", "-b:v", "0", "-row-mt", "1"});
    if (!s.musicFile.empty()) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k"});
  } else {
    // The encoder gets half the cores: the software rasterizer fills the
    // others, and every encoder thread it has to share a core with costs the
    // capture more than the thread gains.
    a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-threads",
                       std::to_string(encoderThreads())});
    // The music goes in as it is: MP4 carries MP3, nothing is lost to a second
    // encoding, and the start stays exact (the container's edit list skips
    // the part of the first MP3 frame before it).
    if (!s.musicFile.empty()) a.insert(a.end(), {"-c:a", "copy"});
  }
  // Frames from a file may fall short of the range: ffmpeg reports how many
  // it encoded, once, at the end.
  if (!s.framesFile.empty()) a.insert(a.end(), {"-progress", "pipe:2", "-stats_period", "100000"});
  a.insert(a.end(), {"-t", duration, ffmpegFileName(s.file)});
  return a;
}

namespace {

// A child ffmpeg fed through a pipe; what it prints on standard error is
// collected by a thread of its own (so ffmpeg never waits on us to read it).
struct Encoder {
  ChildProcess child;
  std::string said;  // the start of ffmpeg's standard error
  std::thread reader;
};

// ffmpeg says little at "-loglevel error"; what is kept of it is bounded.
constexpr size_t kMaxEncoderMessageBytes = 64 * 1024;

void readEncoderMessages(Encoder &encoder) {
  char buffer[4096];
  while (const size_t n = readFromChild(encoder.child, buffer, sizeof buffer)) {
    if (libraryLinesWanted()) std::fwrite(buffer, 1, n, stderr);
    const size_t room = kMaxEncoderMessageBytes - std::min(kMaxEncoderMessageBytes, encoder.said.size());
    encoder.said.append(buffer, std::min(room, n));
  }
  closeChildMessages(encoder.child);
}

bool startEncoder(const std::vector<std::string> &args, Encoder &encoder, std::string &error) {
  if (!startChildProcess(args, encoder.child, "install ffmpeg to capture video", error)) return false;
  encoder.reader = std::thread(readEncoderMessages, std::ref(encoder));
  return true;
}

// Closes the pipe and waits; the description of how ffmpeg ended, or "".
std::string finishEncoder(Encoder &encoder) {
  closeChildInput(encoder.child);
  std::string ended = waitForChild(encoder.child, "ffmpeg");
  if (encoder.reader.joinable()) encoder.reader.join();
  return ended;
}

// ffmpeg's first line, in short: "Error writing trailer of file:/x.mp4: No
// space left on device" says "No space left on device".
std::string encoderReason(const std::string &said) {
  std::string line = said.substr(0, said.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t colon = line.rfind(": ");
  if (colon != std::string::npos && colon + 2 < line.size()) line = line.substr(colon + 2);
  if (line.size() > 200) line = line.substr(0, 200) + "...";
  return line;
}

// Takes ffmpeg's progress lines ("frame=151", "progress=end": a lower-case
// key, "=", a value) out of what it said; the last frame count, or -1.
int64_t takeProgress(std::string &said) {
  int64_t frames = -1;
  std::string rest;
  size_t start = 0;
  while (start < said.size()) {
    size_t end = said.find('\n', start);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(start, end - start);
    const size_t equals = line.find('=');
    const bool progress = equals != std::string::npos && equals > 0 &&
                          line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == equals;
    if (!progress)
      rest += line + "\n";
    else if (line.compare(0, equals, "frame") == 0)
      frames = std::strtoll(line.c_str() + equals + 1, nullptr, 10);
    start = end + 1;
  }
  said = rest.find_first_not_of('\n') == std::string::npos ? "" : rest;
  return frames;
}

// Hands finished frames to a thread that converts them to YUV and writes them
// into the pipe, so the next frame renders while ffmpeg takes the last one.
// Two RGBA buffers: the one being rendered into and the one being converted.
class FrameWriter {
 public:
  FrameWriter(ChildProcess &child, int width, int height)
      : child_(child), width_(width), height_(height), yuv_(i420FrameSize(width, height)), thread_([this] {
          run();
        }) {}
  ~FrameWriter() { finish(); }

  // Swaps `frame` with the idle buffer once the writer is free; false when
  // the pipe has broken.
  bool submit(std::vector<uint8_t> &frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ || failed_; });
    if (failed_) return false;
    std::swap(frame, buffer_);
    pending_ = true;
    busy_.notify_one();
    return true;
  }

  bool finish() {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      idle_.wait(lock, [this] { return !pending_ || failed_; });
      done_ = true;
      busy_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      busy_.wait(lock, [this] { return pending_ || done_; });
      if (!pending_) return;
      lock.unlock();
      rgbaToI420(buffer_.data(), width_, height_, yuv_.data());
      bool ok = writeToChild(child_, yuv_.data(), yuv_.size());
      lock.lock();
      pending_ = false;
      failed_ = failed_ || !ok;
      idle_.notify_one();
      if (failed_) return;
    }
  }

  ChildProcess &child_;
  int width_, height_;
  std::vector<uint8_t> buffer_, yuv_;
  bool pending_ = false, done_ = false, failed_ = false;
  std::mutex mutex_;
  std::condition_variable idle_, busy_;
  std::thread thread_;
};

class Progress {
 public:
  explicit Progress(int64_t total) : total_(total), terminal_(isatty(STDERR_FILENO) != 0) {}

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

}  // namespace

int runCapture(const CaptureSettings &requested) {
  CaptureSettings settings = requested;
  std::string error;
  SafeOutput output;
  if (!output.open(settings.file, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return 1;
  }
  if (!settings.musicFile.empty() && !looksLikeMp3(settings.musicFile)) {
    std::fprintf(stderr, "vorlanth: warning: %s is missing or not an MP3; the video is silent\n",
                 settings.musicFile.c_str());
    settings.musicFile.clear();
  }
  if (!settings.framesFile.empty()) {
    std::FILE *frames = openRegularFile(settings.framesFile, error);
    if (!frames) {
      std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
      return 1;
    }
    std::fclose(frames);
  }
  if (!openOffscreenShow(settings.width, settings.height)) return 1;
  if (!refuseShowInput(settings.file, requested.musicFile)) {
    closeOffscreenShow();
    return 1;
  }
  settings.file = output.temporaryPath();
  Encoder encoder;
  if (!startEncoder(ffmpegArguments(settings), encoder, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    closeOffscreenShow();
    return 1;
  }
  int64_t total = captureFrameCount(settings.fromMs, settings.toMs, settings.fps);
  const auto started = std::chrono::steady_clock::now();
  Progress progress(total);
  bool pipeOk = true;
  // Frames made beforehand go to ffmpeg from their file; none are drawn.
  if (settings.framesFile.empty()) {
    int width = 0, height = 0;
    offscreenSize(width, height);
    FrameWriter writer(encoder.child, width, height);
    std::vector<uint8_t> frame;
    // A part of a longer capture starts as that capture would reach it: the
    // GL state a frame leaves (current normals, colours, projections) can
    // carry on for many frames, so the range's earlier frames are drawn first,
    // unseen.
    if (settings.historyFromMs >= 0)
      for (int64_t k = 0; captureFrameTime(settings.historyFromMs, k, settings.fps) < settings.fromMs; ++k)
        renderUnseenFrameAt(captureFrameTime(settings.historyFromMs, k, settings.fps));
    for (int64_t k = 0; k < total && pipeOk; ++k) {
      renderFrameAt(captureFrameTime(settings.fromMs, k, settings.fps), &frame);
      pipeOk = writer.submit(frame);
      if (pipeOk) progress.frameDone(k + 1);
    }
    pipeOk = writer.finish() && pipeOk;
  }
  closeOffscreenShow();
  std::string ended = finishEncoder(encoder);
  std::string shortfall;
  if (!settings.framesFile.empty()) {
    const int64_t encoded = takeProgress(encoder.said);
    if (encoded != total)
      shortfall = settings.framesFile + " holds " + std::to_string(std::max<int64_t>(encoded, 0)) +
                  " frames of the range's " + std::to_string(total);
  }
  // Each of these alone means the file is not the whole video: ffmpeg can
  // end with status 0 after failing to write its file.
  if (!encoder.said.empty() || !ended.empty() || !pipeOk || !shortfall.empty()) {
    std::fprintf(stderr, "vorlanth: the capture failed: %s\n",
                 !encoder.said.empty() ? encoderReason(encoder.said).c_str()
                 : !ended.empty()      ? ended.c_str()
                 : !pipeOk             ? "ffmpeg stopped reading frames"
                                       : shortfall.c_str());
    return 1;
  }
  if (!output.commit(error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return 1;
  }
  // From the first frame to the finished file, the loading left out.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "vorlanth: wrote %s (%lld frames in %.2f s, %.1f fps)\n", requested.file.c_str(),
               static_cast<long long>(total), seconds,
               seconds > 0 ? static_cast<double>(total) / seconds : 0.0);
  return 0;
}
