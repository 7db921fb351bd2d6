// What a capture is, before anything is drawn: its settings and the ffmpeg
// command that encodes it. Pure: no GL, no process. The frame times come from
// demo/show_frames.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/show_frames.h"

// The most parts a split capture's range is cut into.
constexpr int kMaxCaptureParts = 1000;

// What an H.264 capture is made for: Fast to write (the default), or Share:
// about half the size for a better picture, and a file a browser starts
// playing before it has all of it.
enum class CaptureQuality { Fast, Share };

struct CaptureSettings {
  std::string file;       // empty: no capture
  std::string musicFile;  // empty: a silent video
  int fps = 60;
  int64_t fromMs = 0;
  int64_t toMs = kShowLengthMs;
  // The offscreen picture's size, for stills as well.
  int width = kPictureWidth;
  int height = kPictureHeight;
  // Frames already made (a lossless capture of the same range, such as the
  // joined parts of a split capture): encoded as they are, none drawn.
  std::string framesFile;
  // When not -1: this capture is the part from fromMs of a capture from
  // historyFromMs (at the same rate), and draws the frames before it unseen.
  int64_t historyFromMs = -1;
  CaptureQuality quality = CaptureQuality::Fast;
};

// The ffmpeg command as an argument vector (never a shell line); file names go
// to ffmpeg as "file:" and an absolute path, never as options or URLs. The
// codecs follow the file's extension: H.264 by default (Fast: the MP3 as it
// is; Share: High profile at a slower preset, AAC, the index at the front),
// VP9 and Opus for .webm, lossless FFV1 without the music for .nut (a part
// to be joined and encoded later), whatever the quality.
std::vector<std::string> ffmpegArguments(const CaptureSettings &settings);
// The ffprobe command that describes the video stream of `framesFile`
// (codec_name=, width=, height=, r_frame_rate=, nb_read_packets= lines on its
// standard error).
std::vector<std::string> ffprobeArguments(const std::string &framesFile);
// True for a name that gives a lossless part (.nut).
bool isLosslessPart(const std::string &file);
// The containers a capture writes, by the name's extension (any case): false
// with the one-line reason for any other name, before anything is drawn. A
// stand-in for ffmpeg (VORLANTH_FFMPEG) takes any name.
bool checkCaptureContainer(const std::string &file, std::string &error);
// Whether the codec the file's extension chooses takes the capture's size:
// H.264 takes only even heights (a 4:3 size with an odd one, 164x123, would
// fail at the end of the capture). False with one line in `error`, naming
// the nearest sizes it takes.
bool checkCaptureSize(const CaptureSettings &settings, std::string &error);
