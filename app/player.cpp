// The player: its keys, the paused clock, the loop and the readout's lines.
// Paused, the clock reads the stepped counter held at the paused time; moves
// then only change that time, and resuming puts the live counter and the
// music at it together.
#include "app/player.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/display.h"
#include "demo/show_frames.h"
#include "demo/show_schedule.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/music.h"
#include "render/frame.h"
#include "render/readout.h"
#include "render/scaled_frame.h"

namespace {

struct PlayerState {
  PlayerSettings settings;
  bool paused = false;
  int64_t heldMs = 0;
  bool readoutOn = false;
  // A move since the last frame: that frame's time says nothing of the show's cost.
  bool moved = false;
};
PlayerState player;

constexpr int kStepFramesPerSecond = 60;

// The clock (and the music when playing) to `ms`; paused, the music follows
// on resume.
void moveClock(int64_t ms) {
  player.moved = true;
  if (player.paused) {
    player.heldMs = ms;
    seekClock(ms);
    return;
  }
  seekMusic(ms);
  seekClock(ms);
}

void pause() {
  player.paused = true;
  player.heldMs = clampShowTime(demoTime);  // the frame on the screen stays
  holdScaledFramesAtFullSize(true);
  pauseMusic();
  useSteppedClock();
  setSteppedClockMs(0);
  initClock();
  seekClock(player.heldMs);
  frameRateReadout.paused = true;
}

void resume() {
  player.paused = false;
  holdScaledFramesAtFullSize(false);
  useLiveClock();
  initClock();
  seekMusic(player.heldMs);
  resumeMusic();
  seekClock(player.heldMs);
  // The figure before the pause says nothing of now: a new one after a second.
  frameRateReadout = FrameRateReadout{player.heldMs};
}

void drawPlayerReadout() {
  if (!player.readoutOn) return;
  const std::string rate = frameRateText();
  drawReadout({readoutStatusLine(demoTime, gentleTimeline()), sceneNamesAt(demoTime),
               (rate.empty() ? "- fps" : rate) + ", scale " + scaleStepText(currentScaleStep())});
}

}  // namespace

void startPlayer(const PlayerSettings &settings) {
  player = PlayerState{};
  player.settings = settings;
  setTopLayerHook(drawPlayerReadout);
}

bool playerPaused() { return player.paused; }

void playerMoveTo(int64_t ms) { moveClock(clampShowTime(ms)); }

void playerKey(int code, int modifiers, bool repeat) {
  const int64_t now = elapsedMs();
  const bool shift = (modifiers & kModifierShift) != 0;
  switch (code) {
    case kKeyLeft: playerMoveTo(now - (shift ? kShortSeekMs : kSeekMs)); return;
    case kKeyRight: playerMoveTo(now + (shift ? kShortSeekMs : kSeekMs)); return;
    case kKeyPageUp: playerMoveTo(previousWindowFrame(now)); return;
    case kKeyPageDown: playerMoveTo(nextWindowFrame(now)); return;
    case kKeyHome: playerMoveTo(firstDrawnFrame(show::kSceneWindows[0])); return;
    // Not clamped: from the end, one frame passes it (and the show ends or loops).
    case '.':
      if (player.paused) moveClock(nextFrameTime(player.heldMs));
      return;
    default: break;
  }
  if (repeat) return;
  switch (code) {
    case ' ': player.paused ? resume() : pause(); break;
    case '\t': player.readoutOn = !player.readoutOn; break;
    case '\r':
      if (modifiers & kModifierAlt) toggleFullscreen(player.settings.fullscreenKind);
      break;
    case 'f': toggleFullscreen(player.settings.fullscreenKind); break;
    default: break;
  }
}

void playerFrameDone() {
  scaledFrameDone(!player.paused && !player.moved);
  player.moved = false;
  // The frame past the end asked for the close; looping, the show starts
  // again instead, with the music.
  if (player.settings.loop && demoTime > show::kCloseAfterMs) {
    platformWithdrawClose();
    playerMoveTo(0);
  }
}

int64_t clampShowTime(int64_t ms) { return std::clamp<int64_t>(ms, 0, show::kCloseAfterMs); }

int64_t firstDrawnFrame(const show::SceneWindow &window) { return nextFrameTime(window.startMs); }

int64_t nextWindowFrame(int64_t ms) {
  int64_t next = -1;
  for (const show::SceneWindow &w : show::kSceneWindows) {
    const int64_t first = firstDrawnFrame(w);
    if (first > ms && (next < 0 || first < next)) next = first;
  }
  return next < 0 ? ms : next;
}

int64_t previousWindowFrame(int64_t ms) {
  int64_t previous = firstDrawnFrame(show::kSceneWindows[0]);
  for (const show::SceneWindow &w : show::kSceneWindows) {
    const int64_t first = firstDrawnFrame(w);
    if (first <= ms - kPreviousWindowGraceMs) previous = std::max(previous, first);
  }
  return previous;
}

int64_t nextFrameTime(int64_t ms) {
  int64_t k = std::max<int64_t>(0, ms) * kStepFramesPerSecond / 1000;
  while (captureFrameTime(0, k, kStepFramesPerSecond) <= ms) ++k;
  return captureFrameTime(0, k, kStepFramesPerSecond);
}

std::string formatShowTime(int64_t ms) {
  ms = std::max<int64_t>(0, ms);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return text;
}

std::string readoutStatusLine(int64_t ms, bool gentle) {
  return formatShowTime(ms) + (gentle ? "  gentle" : "");
}

std::string sceneNamesAt(int64_t ms) {
  std::string names;
  for (const show::SceneWindow &w : show::kSceneWindows) {
    if (!show::windowShows(w, ms)) continue;
    if (!names.empty()) names += ", ";
    names += w.title;
  }
  return names.empty() ? "no scene" : names;
}
