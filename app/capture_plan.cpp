// The capture's plan: ffmpeg's and ffprobe's argument vectors.
#include "app/capture_plan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/safe_file.h"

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

// VORLANTH_FFMPEG and VORLANTH_FFPROBE name other programs (the tests' stand-ins).
std::string program(const char *variable, const char *name) {
  const char *over = std::getenv(variable);
  return over && *over ? over : name;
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
  std::vector<std::string> a = {
      program("VORLANTH_FFMPEG", "ffmpeg"), "-hide_banner", "-nostats", "-loglevel", "error", "-y"};
  if (s.framesFile.empty())
    a.insert(a.end(), {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                       std::to_string(s.width) + "x" + std::to_string(s.height), "-framerate",
                       std::to_string(s.fps), "-i", "pipe:0"});
  else
    // Frame k is shown at k / fps, whatever the file says: a join of parts
    // by ffmpeg's concat puts each part's first frame a tick after the
    // previous part's last, and MP4's rounding would then drop it.
    a.insert(a.end(), {"-r", std::to_string(s.fps), "-i", ffmpegFileName(s.framesFile)});
  const bool lossless = isLosslessPart(s.file);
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
    // Fast: VP9's real-time speed, several times quicker than the default
    // good-quality pass that Share keeps, for a larger file.
    if (s.quality == CaptureQuality::Fast)
      a.insert(a.end(),
               {"-deadline", "realtime", "-cpu-used", "8", "-threads", std::to_string(encoderThreads())});
    if (!s.musicFile.empty()) a.insert(a.end(), {"-c:a", "libopus", "-b:a", "160k"});
  } else {
    // The encoder gets half the cores: the software rasterizer fills the
    // others, and every encoder thread it has to share a core with costs the
    // capture more than the thread gains.
    const bool share = s.quality == CaptureQuality::Share;
    a.insert(a.end(), {"-c:v", "libx264", "-threads", std::to_string(encoderThreads())});
    // Share: of the presets and CRFs measured, the smallest file whose picture
    // is at least Fast's, at a capture time it can afford (bench/README.md).
    if (share)
      a.insert(a.end(), {"-preset", "medium", "-crf", "20", "-profile:v", "high"});
    else
      a.insert(a.end(), {"-preset", "ultrafast", "-crf", "18"});
    // Fast: the music goes in as it is: MP4 carries MP3, nothing is lost to a
    // second encoding, and the start stays exact (the container's edit list
    // skips the part of the first MP3 frame before it). Share: AAC, which
    // every browser and phone plays; its priming is skipped the same way.
    if (!s.musicFile.empty())
      a.insert(a.end(), share ? std::initializer_list<std::string>{"-c:a", "aac", "-b:a", "192k"}
                              : std::initializer_list<std::string>{"-c:a", "copy"});
    // The index before the frames, so that playing can start while the file
    // still loads (MP4 and QuickTime keep one).
    if (share && (endsWith(s.file, ".mp4") || endsWith(s.file, ".mov")))
      a.insert(a.end(), {"-movflags", "+faststart"});
  }
  a.insert(a.end(), {"-t", duration, ffmpegFileName(s.file)});
  return a;
}

std::vector<std::string> ffprobeArguments(const std::string &framesFile) {
  return {program("VORLANTH_FFPROBE", "ffprobe"),
          "-v",
          "error",
          "-select_streams",
          "v:0",
          "-count_packets",
          "-show_entries",
          "stream=codec_name,width,height,r_frame_rate,nb_read_packets",
          "-of",
          "default=noprint_wrappers=1",
          "-o",
          "pipe:2",
          ffmpegFileName(framesFile)};
}

bool isLosslessPart(const std::string &file) { return endsWith(file, ".nut"); }

bool checkCaptureContainer(const std::string &file, std::string &error) {
  // A stand-in for ffmpeg takes whatever name it is given.
  if (!program("VORLANTH_FFMPEG", "").empty()) return true;
  // Each carries the codecs chosen above: H.264 with MP3 or AAC, VP9 with
  // Opus, FFV1.
  static const char *const kContainers[] = {".mp4", ".mkv", ".mov", ".webm", ".nut", ".avi"};
  std::string names;
  for (const char *container : kContainers) {
    if (endsWith(file, container)) return true;
    names += names.empty() ? "" : " ";
    names += container;
  }
  error = "--capture: '" + file + "' does not end in a video extension; use one of " + names;
  return false;
}

bool checkCaptureSize(const CaptureSettings &s, std::string &error) {
  // FFV1 and VP9 take any size; a 4:3 width is a multiple of 4 already.
  if (isLosslessPart(s.file) || endsWith(s.file, ".webm") || s.height % 2 == 0) return true;
  auto size = [](int k) { return std::to_string(4 * k) + "x" + std::to_string(3 * k); };
  const int k = s.height / 3;
  error = "--size " + size(k) + ": H.264 video (" + s.file +
          ") takes only an even height; the nearest sizes are " + size(k - 1) + " and " + size(k + 1);
  return false;
}
