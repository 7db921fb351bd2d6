// The show session: open (window, context, start-up, clock), one frame at a
// time (the live clock's or a chosen one), close. The window procedure that
// the events go to lives here too. The session's state is one private
// struct.
#include "app/show_session.h"

#include <cstdio>
#include <utility>

#include "app/display.h"
#include "app/player.h"
#include "app/show_inputs.h"
#include "demo/load_assets.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/show_assets.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/music.h"
#include "platform/system.h"
#include "render/frame.h"
#include "render/gfx.h"
#include "render/shaders.h"

namespace {

// How often a paused show draws its held picture when nothing happens.
constexpr int kPausedRedrawMs = 250;

struct SessionState {
  WindowKind kind = WindowKind::Offscreen;
  bool opened = false;
  bool startupDone = false;
  // Set by the teardown: the show ends at the next look at the queue.
  bool quitPosted = false;
  // Where an offscreen frame goes, while it is drawn.
  std::vector<uint8_t> *frameTarget = nullptr;
  // Stills open the show once each; what is wrong with the shaders is said once.
  bool shaderProblemTold = false;
};
SessionState session;

void tearDown() {
  gfx::shutdown();
  platformDeleteGlContext();
  restoreDisplayMode();
  stopMusic();
  platformDestroyWindow();
  session.quitPosted = true;
}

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
      if (session.startupDone) playerKey(event.a, event.b, event.c != 0);
      break;
  }
}

// Everything queued, handed to the window procedure until the teardown.
// Offscreen nothing reads them: the close request at the end of the show has
// no window to close.
void handleEvents() {
  PlatformEvent event;
  while (!session.quitPosted && platformPollEvent(event))
    if (session.kind != WindowKind::Offscreen) windowProc(event);
}

void readFrame() {
  if (!session.frameTarget) return;
  int width = 0, height = 0;
  showSurfaceSize(width, height);
  session.frameTarget->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  gfx::readPixels({0, 0, width, height}, session.frameTarget->data());
}

bool openWindow(const ShowDescription &d, std::string &error) {
  std::string why;
  if (!platformInit(d.kind, why)) {
    error = "no display (" + why + "); --still and --capture render without one";
    return false;
  }
  if (!platformCreateWindow("Vorlanth engine", d.width, d.height, why)) {
    // Where stills and captures draw in a hidden window, the reason SDL
    // gives (a variable of the window system) means no desktop to make it on.
    error = d.kind == WindowKind::Offscreen && !systemHasOffscreenDriver()
                ? std::string(
                      "no desktop to draw on: --still and --capture draw in a hidden window, and none "
                      "could be made here")
                : "cannot create the window (" + why + ")";
    return false;
  }
  platformShowWindow();
  // The context's failures are the ones the show has always shown in a
  // message box as well.
  if (enterFullscreen(d.kind, d.renderer, error)) return true;
  platformShowErrorDialog(error.c_str());
  return false;
}

// The one-time start-up once the context exists.
bool startUp(const ShowDescription &d, std::string &error) {
  // Missing or broken shaders leave the shader scenes in fixed-function
  // drawing; the show goes on.
  const ShowInputs &inputs = showInputs();
  if (!loadShaderPrograms(inputs.shaders.path) && d.tellShaderProblem &&
      !std::exchange(session.shaderProblemTold, true))
    std::fprintf(
        stderr, "vorlanth: warning: %s; the shader scenes draw without shaders\n",
        inputs.shaders.found ? shaderLoadProblem().c_str() : ("shaders/ " + inputs.shaders.problem).c_str());
  // Offscreen, every frame from the loading picture on reads the stepped
  // clock at the time it is asked for.
  if (d.kind == WindowKind::Offscreen) {
    useSteppedClock();
    setSteppedClockMs(0);
  } else {
    useLiveClock();
  }
  if (!loadAssets(error)) return false;
  fillRandomPointTables();
  centreShowMeshes();
  session.startupDone = true;
  // The music starts right before the clock's zero: whatever ran in between
  // would put the picture behind what is heard.
  if (d.music) {
    startMusic(inputs.music);
    if (d.startMs > 0) seekMusic(d.startMs);
  }
  initClock();
  resetClock();
  seekClock(d.startMs);
  return true;
}

// The picture offscreen frames are drawn into, of the drawable's size, bound
// for the whole session. A context without framebuffer objects draws into
// the window.
void bindOffscreenPicture() {
  if (!gfx::hasRenderTargets()) return;
  int width = 0, height = 0;
  showSurfaceSize(width, height);
  // Its rows are stored as the window's are, so its frames are the window's.
  gfx::bindRenderTarget(gfx::renderTarget(0, width, height, true));
}

}  // namespace

bool openShow(const ShowDescription &d, std::string &error) {
  session = SessionState{d.kind, true, false, false, nullptr, session.shaderProblemTold};
  setGentleTimeline(d.gentle);
  bool opened = openWindow(d, error);
  if (opened && d.kind == WindowKind::Offscreen && d.ownPicture) bindOffscreenPicture();
  // What arrived while the window opened (a resize, an early Escape) is
  // handled before the start-up.
  if (opened) handleEvents();
  if (opened && d.startUp && !session.quitPosted) opened = startUp(d, error);
  if (opened && d.kind == WindowKind::Offscreen) setFrameReadyHook(readFrame);
  return opened;
}

bool stepShow() {
  if (session.quitPosted || !session.startupDone) return false;
  playTimelineFrame();
  playerFrameDone();
  // A paused picture holds still: it is drawn again only after an event or
  // a few times a second, so pausing frees the processor.
  if (playerPaused()) platformWaitForEvent(kPausedRedrawMs);
  handleEvents();
  return !session.quitPosted;
}

void drawShowFrameAt(int64_t ms, std::vector<uint8_t> *pixels) {
  setSteppedClockMs(ms);
  session.frameTarget = pixels;
  playTimelineFrame();
  session.frameTarget = nullptr;
  handleEvents();
}

void drawStillFrameAt(int64_t ms, std::vector<uint8_t> *pixels) {
  if (ms >= 16) drawShowFrameAt(ms - 16, nullptr);
  drawShowFrameAt(ms, pixels);
}

void drawUnseenShowFrameAt(int64_t ms) {
  // No scene uses the scissor test: an empty box stops every pixel and
  // changes nothing else the frame sees.
  gfx::enable(gfx::Capability::ScissorTest);
  gfx::scissor(0, 0, 0, 0);
  drawShowFrameAt(ms, nullptr);
  gfx::disable(gfx::Capability::ScissorTest);
}

void showSurfaceSize(int &width, int &height) { platformDrawableSize(width, height); }

bool showStartupDone() { return session.startupDone; }

int closeShow() {
  if (!session.opened) return 0;
  if (session.kind == WindowKind::Offscreen) setFrameReadyHook(nullptr);
  if (!session.quitPosted) tearDown();
  platformShutdown();
  session.opened = false;
  session.startupDone = false;
  return platformDisplayFailed() ? 1 : 0;
}
