// Capturing the show to a video: every frame at a fixed rate, offscreen,
// piped as raw pixels into ffmpeg together with the matching stretch of the
// music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CaptureSettings {
  std::string file;
  std::string musicFile;  // empty: a silent video
  int fps = 60;
  int64_t fromMs = 0;
  int64_t toMs = 205000;
  int width = 800;
  int height = 600;
  // Frames already made (a lossless capture of the same range, such as the
  // joined parts of a split capture): encoded as they are, none drawn.
  std::string framesFile;
  // When not -1: this capture is the part from fromMs of a capture from
  // historyFromMs (at the same rate), and draws the frames before it unseen.
  int64_t historyFromMs = -1;
};

// The demo time of frame k: from + round(k * 1000 / fps).
int64_t captureFrameTime(int64_t fromMs, int64_t k, int fps);
// How many frames fall in [from, to].
int64_t captureFrameCount(int64_t fromMs, int64_t toMs, int fps);
// The ffmpeg command as an argument vector (never a shell line); file names go
// to ffmpeg as "file:" and an absolute path, never as options or URLs. The
// codecs follow the file's extension: H.264 with the MP3 as it is by default,
// VP9 and Opus for .webm, lossless FFV1 without the music for .nut (a part
// to be joined and encoded later).
std::vector<std::string> ffmpegArguments(const CaptureSettings &settings);

// The video goes to a temporary file that replaces `file` only when it is
// complete; a failure or an interruption leaves `file` as it was.
int runCapture(const CaptureSettings &settings);
