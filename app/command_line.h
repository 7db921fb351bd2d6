// The command line: what the user asked for, or the one-line error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/capture_plan.h"
#include "render/gfx.h"
#include "render/resolution_scale.h"

struct StillRequest {
  int64_t ms;
  std::string file;
};

struct Options {
  bool help = false;
  bool version = false;
  bool scenes = false;  // print the scene windows and what happens in them
  bool quiet = false;   // stills: no line for each file written
  bool windowed = false;
  bool desktop = false;  // fullscreen at the desktop's resolution, no mode switch
  bool loop = false;     // start again after the end
  int64_t startMs = 0;
  ScaleChoice scale;  // the live show's resolution scale
  // The drawing back end of the live show, stills and capture.
  gfx::Backend renderer = gfx::Backend::Auto;
  // The gentle show (live, stills and capture): white flashes lower and
  // longer, each block of quick black dips one slow dip.
  bool gentle = false;
  // Offscreen rendering: stills, or a video capture (capture.file set); the
  // capture's size is the stills' too.
  std::vector<StillRequest> stills;
  CaptureSettings capture;
  int parts = 0;  // --parts: print the parts of the capture's range, draw nothing
};

// False with a one-line message in `error` for a wrong command line.
bool parseCommandLine(const std::vector<std::string> &args, Options &options, std::string &error);
// Reads a time in milliseconds within [0, kShowLengthMs].
bool parseTimeMs(const std::string &text, int64_t &ms);
const char *usageText();
