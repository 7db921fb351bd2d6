// The command line: what the user asked for, or the one-line error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/resolution_scale.h"

struct StillRequest {
  int64_t ms;
  std::string file;
};

struct Options {
  bool help = false;
  bool version = false;
  bool windowed = false;
  bool desktop = false;  // fullscreen at the desktop's resolution, no mode switch
  bool loop = false;     // start again after the end
  int64_t startMs = 0;
  ScaleChoice scale;  // the live show's resolution scale
  // Offscreen rendering: stills, or a video capture.
  std::vector<StillRequest> stills;
  std::string captureFile;
  std::string framesFile;      // --frames-from: encode these frames, draw none
  int64_t historyFromMs = -1;  // --part-of: this capture is a part of one from there
  int fps = 60;
  int64_t fromMs = 0;
  int64_t toMs = 205000;
  int width = 800;
  int height = 600;
};

// The last demo time the show can be asked to start at.
constexpr int64_t kShowLengthMs = 205000;

// False with a one-line message in `error` for a wrong command line.
bool parseCommandLine(const std::vector<std::string> &args, Options &options, std::string &error);
// Reads a time in milliseconds within [0, kShowLengthMs].
bool parseTimeMs(const std::string &text, int64_t &ms);
const char *usageText();
