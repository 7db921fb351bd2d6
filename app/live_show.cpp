// The desktop's loop around the show session.
#include "app/live_show.h"

#include <cstdio>
#include <string>

#include "app/player.h"
#include "app/show_session.h"
#include "render/scaled_frame.h"

// Sets up the player and scaling, opens the session and steps it until stepShow returns false;
// closeShow's result is then the exit status.
int runLiveShow(const Options &options) {
  const WindowKind fullscreenKind = options.desktop ? WindowKind::Desktop : WindowKind::Fullscreen;
  startPlayer({options.loop, fullscreenKind});
  startScaledFrames(options.scale);
  ShowDescription show;
  // A windowed start still leaves fullscreenKind with the player, as what F switches to.
  show.kind = options.windowed ? WindowKind::Windowed : fullscreenKind;
  show.music = true;
  show.startMs = options.startMs;
  show.renderer = options.renderer;
  show.gentle = options.gentle;
  std::string error;
  if (!openShow(show, error)) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    // A failed open is closed too; its result is dropped for 1.
    closeShow();
    return 1;
  }
  while (stepShow()) {
  }
  return closeShow();
}
