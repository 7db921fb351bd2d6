// The program's outer control flow: the window and its context, the one-time
// start-up, the event loop that renders a frame on every turn, and the
// teardown. Needs every layer below.
#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "platform/platform.h"

// Opens the window (or the offscreen surface), the display mode and the GL
// context: everything up to the first frame. False, after one line or message
// box that says why, when the program must stop.
bool openShowWindow(WindowKind kind, int width, int height);
void windowProc(const PlatformEvent &event);
// The one-time start-up once the context exists: shaders, packs (showing the
// loading picture), the music from `startMs` when wanted, the random tables
// and the centred meshes. A damaged pack ends the program with status 1.
void firstFrameStartup(bool withMusic, int64_t startMs);
bool showStartupDone();
// The live show: the event loop until Escape, the close request or a failure.
int runShow(const Options &options);
