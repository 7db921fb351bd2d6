// The program's outer control flow: the window, the event loop that renders a
// frame on every idle turn, the one-time start-up and the teardown, and the
// two random point tables that scenes share.
#pragma once

#include <cstdint>

#include "app/command_line.h"
#include "app/platform.h"
#include "render/vector3.h"

extern int screenWidth;
extern int screenHeight;
extern bool keepRunning;
extern bool contextReady;
extern bool startupDone;
// The process exit status: 0 after a normal end, non-zero after a failure.
extern int exitStatus;
// The live show plays the music; stills and capture render without it.
extern bool playMusic;

// One array of 8000 points: the 1000 cube points, then the 7000 field points.
constexpr int randomCubePointCount = 1000;
constexpr int randomFieldPointCount = 7000;
extern Vector3 randomPoints[randomCubePointCount + randomFieldPointCount];
extern Vector3 *const randomCubePoints;   // each coordinate in [-1, 1)
extern Vector3 *const randomFieldPoints;  // x, z in [-4, 4), y in [-1, 1)

// The runtime's never-seeded generator (state starts at 1).
struct RandomGenerator {
  uint32_t state = 1;
  int next();
};
void fillRandomPointTables();

// Opens the window (or the offscreen surface) and the GL context: everything
// up to the first frame. Returns false when the program must stop.
bool openShowWindow(WindowKind kind, int width, int height);
void windowProc(const PlatformEvent &event);
void firstFrameStartup();
// The live show: the event loop until Escape, the close request or a failure.
int runShow(const Options &options);
