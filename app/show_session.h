// The show session: the one way every front end opens the show, makes its
// frames one at a time and closes it. The live window, stills, capture, the
// split capture's parts, the tools and the benchmarks all drive it; nothing
// here owns a loop, so a caller that is handed one frame at a time (a
// browser's animation frame) can drive the show as well as a desktop loop:
//
//   std::string error;
//   if (!openShow({WindowKind::Windowed, kPictureWidth, kPictureHeight, true, 0}, error)) ...
//   while (stepShow()) {}
//   return closeShow();
//
// Offscreen, frames are drawn at chosen times instead of the clock's:
//
//   openShow({WindowKind::Offscreen, width, height}, error);
//   drawShowFrameAt(1000, &pixels);   // RGBA, bottom row first
//   closeShow();
//
// Needs every layer below: the window and its context, the packs, the
// shaders and the music, the timeline, the player's keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/show_frames.h"
#include "platform/platform.h"
#include "render/gfx.h"

struct ShowDescription {
  WindowKind kind = WindowKind::Offscreen;
  int width = kPictureWidth;
  int height = kPictureHeight;
  bool music = false;   // the live show's music, from startMs
  int64_t startMs = 0;  // where the live clock starts
  // False: the window and its GL context only, nothing loaded (GL tests, the
  // load benchmark).
  bool startUp = true;
  // The drawing interface's back end, or Auto for the best the system has.
  gfx::Backend renderer = gfx::Backend::Auto;
  // Offscreen: draw into a picture of its own rather than the hidden
  // window, whose pixels not every driver keeps (stills and capture). GL
  // tests and tools that read the window themselves leave it off.
  bool ownPicture = false;
  // False: shaders that are missing or fail to build go unmentioned (a tool
  // that draws without them has nothing to warn of).
  bool tellShaderProblem = true;
  // The gentle show: white flashes lower and longer, each block of quick
  // black dips one dip (the timeline's gentle style).
  bool gentle = false;
};

// Opens the window (or the offscreen surface), the display mode and the GL
// context, hands the events queued meanwhile to the window procedure, then
// runs the one-time start-up: shaders, packs (showing the loading picture),
// music, random tables and centred meshes, and the clock. False with one
// line in `error` (a context that cannot be made is also shown in a message
// box where a window system runs); the caller still calls closeShow. An Escape or a close before the start-up
// opens nothing more: the first stepShow answers false.
bool openShow(const ShowDescription &description, std::string &error);

// The live show, one turn: the frame at the clock's time, the player's
// bookkeeping, a short wait while paused, then the events that came. False
// once the show has ended (Escape, the window closed, the end of the show
// without --loop): nothing is drawn then.
bool stepShow();

// Offscreen: the frame at `ms` exactly as the live show would draw it then;
// `pixels`, when given, receives it as RGBA, bottom row first.
void drawShowFrameAt(int64_t ms, std::vector<uint8_t> *pixels);
// A still at `ms` on a new session: the frame 16 ms before it first, for what
// a frame takes from the one before it, then the frame into `pixels`.
void drawStillFrameAt(int64_t ms, std::vector<uint8_t> *pixels);
// Every GL call of the frame at `ms` and no pixel: what the frame leaves for
// the next ones, at the cost of its vertices only.
void drawUnseenShowFrameAt(int64_t ms);
// The drawable's size in pixels.
void showSurfaceSize(int &width, int &height);
// True once the one-time start-up has run.
bool showStartupDone();

// Tears down what was opened, in any state; the status of the run: 1 after a
// display failure, else 0.
int closeShow();
