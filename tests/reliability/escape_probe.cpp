// The live show with Escape pressed at a chosen phase: the real entry path
// (runLiveShow with its window, event loop, start-up and teardown), with Escape
// key events put into the event queue from outside, as the window system
// would deliver them.
//   escape_probe PHASE COUNT [show options...]
// PHASE: "before-context" queues the keys before the window exists (they are
// handled before the GL context is made), "loading" while the loading picture
// is drawn, or a time in ms: at the first frame whose demoTime reaches it.
// COUNT Escape presses are queued at once; with more than one, as many window
// close requests go with them.
// Prints what happened and exits with the show's own exit status.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/live_show.h"
#include "app/show_session.h"
#include "platform/clock.h"
#include "render/frame.h"

namespace {

enum class Phase { BeforeContext, Loading, AtTime };

Phase phase = Phase::AtTime;
int64_t escapeMs = 0;
int pressCount = 1;
bool pressed = false;
int64_t pressedAt = -1;
int framesAfterPress = 0;

void pressEscape() {
  for (int i = 0; i < pressCount; ++i) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    if (pressCount == 1) break;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
  }
  pressed = true;
  pressedAt = demoTime;
}

// Runs after every finished frame, the loading picture included.
void frameReady() {
  if (pressed) {
    ++framesAfterPress;
    return;
  }
  bool now = phase == Phase::Loading ? !showStartupDone()
                                     : phase == Phase::AtTime && showStartupDone() && demoTime >= escapeMs;
  if (now) pressEscape();
}

bool desktopSize(int &width, int &height) {
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: escape_probe before-context|loading|MS COUNT [options]\n");
    return 2;
  }
  std::string which = argv[1];
  if (which == "before-context") {
    phase = Phase::BeforeContext;
  } else if (which == "loading") {
    phase = Phase::Loading;
  } else {
    phase = Phase::AtTime;
    escapeMs = std::atoll(which.c_str());
  }
  pressCount = std::atoi(argv[2]);
  Options options;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 3, argv + argc), options, error)) {
    std::fprintf(stderr, "escape_probe: %s\n", error.c_str());
    return 2;
  }

  // The probe keeps SDL's video part alive across the show, so the display
  // mode can be read before and after it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "escape_probe: no display: %s\n", SDL_GetError());
    return 2;
  }
  int widthBefore = 0, heightBefore = 0, widthAfter = 0, heightAfter = 0;
  desktopSize(widthBefore, heightBefore);
  if (phase == Phase::BeforeContext) pressEscape();
  setFrameReadyHook(frameReady);
  int status = runLiveShow(options);
  desktopSize(widthAfter, heightAfter);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  std::printf("escape pressed: %s\n", pressed ? "yes" : "no");
  std::printf("pressed at demoTime: %lld\n", static_cast<long long>(pressedAt));
  std::printf("start-up ran: %s\n", showStartupDone() ? "yes" : "no");
  std::printf("frames after the press: %d\n", framesAfterPress);
  std::printf("display before: %dx%d\n", widthBefore, heightBefore);
  std::printf("display after: %dx%d\n", widthAfter, heightAfter);
  std::printf("exit status: %d\n", status);
  return status;
}
