// Stills: frames of the show at chosen times, drawn offscreen and written as
// PNG files. Needs the show session, the show's inputs (never overwritten)
// and the PNG writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"

// Writes the stills in the order given, each from a session of its own with
// the packs loaded afresh, so no still depends on another. Each frame is
// drawn after the frame 16 ms before it, which leaves what a frame takes from
// the one before as a live run does: the projection matrix (the intro sheets
// keep it for their first half second) and the blend flag of the texture bind
// cache. Every file is checked before the first frame is drawn; a file is
// replaced only by its whole still, and then, unless `quiet`, one line says
// so on standard output. The exit status: 0, or 1 after one line.
int runStills(const std::vector<StillRequest> &stills, int width, int height,
              gfx::Backend renderer = gfx::Backend::Auto, bool quiet = false, bool gentle = false);

// The picture of one still: its frame at `ms` from a session of its own,
// drawn after the frame 16 ms before it, RGBA, top row first. False with one
// line in `error`. `gentle`: the gentle show's frame.
struct StillPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
bool drawStillPicture(int64_t ms, int width, int height, gfx::Backend renderer, StillPicture &picture,
                      std::string &error, bool gentle = false);
