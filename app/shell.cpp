// The outer control flow: the window, the event loop, the first-frame
// start-up and the teardown; and the two random point tables.
#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/clock.h"
#include "app/data_files.h"
#include "app/display.h"
#include "app/music.h"
#include "app/player.h"
#include "app/scaled_frame.h"
#include "assets/load_assets.h"
#include "assets/mesh_pack.h"
#include "demo/timeline.h"
#include "render/shaders.h"

int screenWidth = 800;
int screenHeight = 600;
bool keepRunning = true;
bool contextReady = false;
bool startupDone = false;
int exitStatus = 0;
bool playMusic = true;

Vector3 randomPoints[randomCubePointCount + randomFieldPointCount];
Vector3 *const randomCubePoints = randomPoints;
Vector3 *const randomFieldPoints = randomPoints + randomCubePointCount;

namespace {

// How often a paused show draws its held picture when nothing happens.
constexpr int kPausedRedrawMs = 250;

// Set by the teardown: the loop returns at its next look at the queue.
bool quitPosted = false;
int64_t showStartMs = 0;

float unitDraw(RandomGenerator &g) { return static_cast<float>(g.next()) / 32768.0f; }

void tearDown() {
  platformDeleteGlContext();
  restoreDisplayMode();
  stopMusic();
  platformDestroyWindow();
  quitPosted = true;
}

}  // namespace

int RandomGenerator::next() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void fillRandomPointTables() {
  RandomGenerator g;
  // The field table is drawn first although it lies after the cube table.
  for (int i = 0; i < randomFieldPointCount; ++i) {
    Vector3 &p = randomFieldPoints[i];
    p.x = unitDraw(g) * 8 - 4;
    p.y = unitDraw(g) * 2 - 1;
    p.z = unitDraw(g) * 8 - 4;
  }
  for (int i = 0; i < randomCubePointCount; ++i) {
    Vector3 &p = randomCubePoints[i];
    p.x = unitDraw(g) * 2 - 1;
    p.y = unitDraw(g) * 2 - 1;
    p.z = unitDraw(g) * 2 - 1;
  }
}

void windowProc(const PlatformEvent &event) {
  switch (event.kind) {
    case PlatformEventKind::Close:
      tearDown();
      break;
    case PlatformEventKind::Resize:
      resizeViewport(event.a, event.b);
      break;
    case PlatformEventKind::DisplayChange:
      createGlContext(event.a, event.b, event.c);
      break;
    case PlatformEventKind::Character:
      if ((event.a & 0xFF) == 27) {
        platformPostClose();
        break;
      }
      [[fallthrough]];
    case PlatformEventKind::Key:
      // The player's keys act on a running show only.
      if (startupDone) playerKey(event.a, event.b, event.c != 0);
      break;
  }
}

void firstFrameStartup() {
  // Missing or broken shaders leave the shader scenes in fixed-function
  // drawing; the show goes on.
  DataFile shaders = findDataFile("shaders");
  if (!loadShaderPrograms(shaders.path))
    std::fprintf(stderr, "vorlanth: warning: %s; the shader scenes draw without shaders\n",
                 shaders.found ? shaderLoadProblem.c_str()
                               : ("shaders/ " + shaders.problem).c_str());
  if (!loadAssets()) {
    // A damaged pack: its line is printed and the show cannot start.
    tearDown();
    platformShutdown();
    std::exit(1);
  }
  if (playMusic) {
    startMusic("music.mp3");
    if (showStartMs > 0) seekMusic(showStartMs);
  }
  fillRandomPointTables();
  for (int i = 5; i <= 26; ++i)
    if (i != 8) centreMesh(i, 1, 1, 1);
}

bool openShowWindow(WindowKind kind, int width, int height) {
  screenWidth = 800;
  screenHeight = 600;
  std::string error;
  if (!platformInit(kind, error)) {
    std::fprintf(stderr,
                 "vorlanth: no display (%s); --still and --capture render without one\n",
                 error.c_str());
    return false;
  }
  if (!platformCreateWindow("Vorlanth engine", width, height, error)) {
    std::fprintf(stderr, "vorlanth: cannot create the window (%s)\n", error.c_str());
    return false;
  }
  platformShowWindow();
  enterFullscreen(kind);
  return keepRunning;
}

int runShow(const Options &options) {
  showStartMs = options.startMs;
  const WindowKind fullscreenKind = options.desktop ? WindowKind::Desktop : WindowKind::Fullscreen;
  const WindowKind kind = options.windowed ? WindowKind::Windowed : fullscreenKind;
  startPlayer({options.loop, fullscreenKind});
  startScaledFrames(options.scale);
  if (!openShowWindow(kind, screenWidth, screenHeight)) {
    platformShutdown();
    return 1;
  }
  for (;;) {
    if (!keepRunning) break;
    // A paused picture holds still: it is drawn again only after an event or
    // a few times a second, so pausing frees the processor.
    if (startupDone && playerPaused()) platformWaitForEvent(kPausedRedrawMs);
    PlatformEvent event;
    while (!quitPosted && platformPollEvent(event)) windowProc(event);
    if (quitPosted) break;
    if (contextReady) {
      if (!startupDone) {
        firstFrameStartup();
        initClock();
        resetClock();
        seekClock(showStartMs);
        startupDone = true;
      }
      playTimelineFrame();
      playerFrameDone();
    }
  }
  if (!quitPosted) tearDown();
  platformShutdown();
  return platformDisplayFailed() ? 1 : exitStatus;
}
