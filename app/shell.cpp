// The outer control flow, in the order it runs: the window and its GL
// context, the events queued meanwhile, the one-time start-up (shaders, packs
// with the loading picture, music, random tables, centred meshes), then the
// loop of events and frames until Escape, the close request or the end, and
// the teardown. The shell's state is one private struct.
#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/display.h"
#include "app/player.h"
#include "demo/load_assets.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/show_assets.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/data_files.h"
#include "platform/music.h"
#include "render/scaled_frame.h"
#include "render/screen.h"
#include "render/shaders.h"

namespace {

// How often a paused show draws its held picture when nothing happens.
constexpr int kPausedRedrawMs = 250;

struct ShellState {
  bool startupDone = false;
  // Set by the teardown: the loop returns at its next look at the queue.
  bool quitPosted = false;
  // Stills open the show once each; what is wrong with the shaders is said once.
  bool shaderProblemTold = false;
};
ShellState shell;

void tearDown() {
  platformDeleteGlContext();
  restoreDisplayMode();
  stopMusic();
  platformDestroyWindow();
  shell.quitPosted = true;
}

// Everything queued, handed to the window procedure until the teardown.
void handleEvents() {
  PlatformEvent event;
  while (!shell.quitPosted && platformPollEvent(event)) windowProc(event);
}

}  // namespace

void windowProc(const PlatformEvent &event) {
  switch (event.kind) {
    case PlatformEventKind::Close: tearDown(); break;
    case PlatformEventKind::Resize: resizeViewport(event.a, event.b); break;
    case PlatformEventKind::Character:
      if ((event.a & 0xFF) == 27) {
        platformPostClose();
        break;
      }
      [[fallthrough]];
    case PlatformEventKind::Key:
      // The player's keys act on a running show only.
      if (shell.startupDone) playerKey(event.a, event.b, event.c != 0);
      break;
  }
}

void firstFrameStartup(bool withMusic, int64_t startMs) {
  // Missing or broken shaders leave the shader scenes in fixed-function
  // drawing; the show goes on.
  DataFile shaders = findDataFile("shaders");
  if (!loadShaderPrograms(shaders.path) && !std::exchange(shell.shaderProblemTold, true))
    std::fprintf(stderr, "vorlanth: warning: %s; the shader scenes draw without shaders\n",
                 shaders.found ? shaderLoadProblem.c_str() : ("shaders/ " + shaders.problem).c_str());
  if (!loadAssets()) {
    // A damaged pack: its line is printed and the show cannot start.
    tearDown();
    platformShutdown();
    std::exit(1);
  }
  if (withMusic) {
    startMusic("music.mp3");
    if (startMs > 0) seekMusic(startMs);
  }
  fillRandomPointTables();
  centreShowMeshes();
  shell.startupDone = true;
}

bool showStartupDone() { return shell.startupDone; }

bool openShowWindow(WindowKind kind, int width, int height) {
  shell.startupDone = false;
  shell.quitPosted = false;
  screenWidth = 800;
  screenHeight = 600;
  std::string error;
  if (!platformInit(kind, error)) {
    std::fprintf(stderr, "vorlanth: no display (%s); --still and --capture render without one\n",
                 error.c_str());
    return false;
  }
  if (!platformCreateWindow("Vorlanth engine", width, height, error)) {
    std::fprintf(stderr, "vorlanth: cannot create the window (%s)\n", error.c_str());
    return false;
  }
  platformShowWindow();
  if (!enterFullscreen(kind)) {
    tearDown();
    return false;
  }
  return true;
}

int runShow(const Options &options) {
  const WindowKind fullscreenKind = options.desktop ? WindowKind::Desktop : WindowKind::Fullscreen;
  const WindowKind kind = options.windowed ? WindowKind::Windowed : fullscreenKind;
  startPlayer({options.loop, fullscreenKind});
  startScaledFrames(options.scale);
  if (!openShowWindow(kind, screenWidth, screenHeight)) {
    platformShutdown();
    return 1;
  }
  // What arrived while the window opened (a resize, an early Escape) is
  // handled before the start-up.
  handleEvents();
  if (!shell.quitPosted) {
    firstFrameStartup(true, options.startMs);
    initClock();
    resetClock();
    seekClock(options.startMs);
  }
  while (!shell.quitPosted) {
    playTimelineFrame();
    playerFrameDone();
    // A paused picture holds still: it is drawn again only after an event or
    // a few times a second, so pausing frees the processor.
    if (playerPaused()) platformWaitForEvent(kPausedRedrawMs);
    handleEvents();
  }
  platformShutdown();
  return platformDisplayFailed() ? 1 : 0;
}
