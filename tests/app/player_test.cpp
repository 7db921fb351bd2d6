// The player: its rules (window starts, frame steps, clamping, the readout's
// texts) and its keys acting on the clock through the seam, without a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/player.h"
#include "demo/show_frames.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "render/frame.h"

TEST(PlayerRules, PagesLandOnTheFirstDrawnFrameOfAWindow) {
  // A window is open at its start, so the frame there draws no scene: the
  // page keys land on the next frame of the 60 fps capture, where it does.
  struct Case {
    int64_t ms, next, previous;
  };
  const Case cases[] = {
      {0, 17, 17},  // the loading window's first frame; Page Up at the start stays there
      {17, 2017, 17},
      {2017, 20017, 17},  // a second's grace: from a window's first frame, Page Up goes further back
      {3016, 20017, 17},
      {3017, 20017, 2017},
      {20000, 20017, 2017},
      {21017, 34517, 20017},
      {34517, 52017, 20017},  // two windows start at 34500: one stop
      {40000, 52017, 34517},
      {201999, 202017, 195017},
      {202017, 202017, 195017},  // no window after the end picture's: Page Down does nothing
      {205000, 205000, 202017},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(nextWindowFrame(c.ms), c.next) << c.ms;
    EXPECT_EQ(previousWindowFrame(c.ms), c.previous) << c.ms;
  }
  for (const show::SceneWindow &w : show::kSceneWindows) {
    EXPECT_FALSE(show::windowShows(w, w.startMs)) << w.title;
    EXPECT_TRUE(show::windowShows(w, firstDrawnFrame(w))) << w.title;
    EXPECT_NE(sceneNamesAt(firstDrawnFrame(w)), "no scene") << w.title;
  }
}

TEST(PlayerRules, FrameStepsFollowTheSixtyFramesCapture) {
  EXPECT_EQ(nextFrameTime(0), 17);
  EXPECT_EQ(nextFrameTime(16), 17);
  EXPECT_EQ(nextFrameTime(17), 33);
  EXPECT_EQ(nextFrameTime(999), 1000);
  // From any time, steps land on the capture's frames; sixty make a second.
  int64_t t = 12345;
  t = nextFrameTime(t);
  int64_t k = 0;
  while (captureFrameTime(0, k, 60) < t) ++k;
  EXPECT_EQ(captureFrameTime(0, k, 60), t);
  for (int i = 0; i < 60; ++i) t = nextFrameTime(t);
  EXPECT_EQ(t, captureFrameTime(0, k + 60, 60));
  EXPECT_EQ(t - captureFrameTime(0, k, 60), 1000);
}

TEST(PlayerRules, ClampAndReadoutTexts) {
  EXPECT_EQ(clampShowTime(-5000), 0);
  EXPECT_EQ(clampShowTime(205001), 205000);
  EXPECT_EQ(clampShowTime(1234), 1234);
  EXPECT_EQ(formatShowTime(0), "00:00.000");
  EXPECT_EQ(formatShowTime(61234), "01:01.234");
  EXPECT_EQ(formatShowTime(205000), "03:25.000");
  EXPECT_EQ(readoutStatusLine(61234, false), "01:01.234");
  EXPECT_EQ(readoutStatusLine(61234, true), "01:01.234  gentle");
  EXPECT_EQ(sceneNamesAt(0), "no scene");
  EXPECT_EQ(sceneNamesAt(2000), "the loading picture");  // the loading window is closed at the top
  EXPECT_EQ(sceneNamesAt(20000), "no scene");            // every other window is open at both ends
  EXPECT_EQ(sceneNamesAt(34800), "snow sheets, snowflake ring");
  EXPECT_EQ(sceneNamesAt(204600), "no scene");
}

namespace {

// The clock as the live show runs it, at `ms`, with the frame drawn there.
void liveShowAt(int64_t ms) {
  useLiveClock();
  initClock();
  resetClock();
  seekClock(ms);
  demoTime = elapsedMs();
}

bool closeQueued() {
  PlatformEvent event;
  bool close = false;
  while (platformPollEvent(event))
    if (event.kind == PlatformEventKind::Close) close = true;
  return close;
}

}  // namespace

TEST(PlayerKeys, PausedClockHoldsAndMovesExactly) {
  startPlayer({});
  liveShowAt(30000);
  const int64_t held = demoTime;
  playerKey(' ', 0, false);
  ASSERT_TRUE(playerPaused());
  SDL_Delay(30);
  EXPECT_EQ(elapsedMs(), held);
  struct Step {
    int code, modifiers;
    int64_t expected;
  };
  const Step steps[] = {
      {kKeyHome, 0, 17},
      {kKeyLeft, 0, 0},  // no time before the start
      {kKeyRight, 0, 5000},
      {kKeyRight, kModifierShift, 6000},
      {kKeyLeft, kModifierShift, 5000},
      {kKeyPageDown, 0, 20017},
      {'.', 0, 20033},
      {'.', 0, 20050},
      {kKeyPageUp, 0, 2017},
      {kKeyPageUp, 0, 17},
      {kKeyRight, 0, 5017},
  };
  for (const Step &s : steps) {
    playerKey(s.code, s.modifiers, false);
    EXPECT_EQ(elapsedMs(), s.expected) << "key " << s.code;
  }
  for (int i = 0; i < 41; ++i) playerKey(kKeyRight, 0, true);  // a held key repeats
  EXPECT_EQ(elapsedMs(), 205000);
  playerKey('.', 0, false);  // one frame passes the end
  EXPECT_EQ(elapsedMs(), 205017);
  playerKey(' ', 0, true);  // a repeat of Space switches nothing
  EXPECT_TRUE(playerPaused());
  playerKey(' ', 0, false);
  EXPECT_FALSE(playerPaused());
  SDL_Delay(20);
  EXPECT_GE(elapsedMs(), 205017 + 15);
  EXPECT_LT(elapsedMs(), 205017 + 1000);
}

TEST(PlayerKeys, PlayingClockMovesFromNowAndDotWaitsForAPause) {
  startPlayer({});
  liveShowAt(60000);
  playerKey(kKeyLeft, 0, false);
  EXPECT_GE(elapsedMs(), 55000);
  EXPECT_LT(elapsedMs(), 55500);
  playerKey(kKeyPageDown, 0, false);
  EXPECT_GE(elapsedMs(), 60017);
  EXPECT_LT(elapsedMs(), 60500);
  const int64_t before = elapsedMs();
  playerKey('.', 0, false);
  EXPECT_LT(elapsedMs() - before, 10);  // not a frame step: the show is playing
  // The title's readout gathers real frame time, not the jump.
  EXPECT_EQ(frameRateReadout.previousFrameTime, 60017);
}

TEST(PlayerKeys, TitleAndReadoutSayTheShowsFrameRateOrPaused) {
  startPlayer({});
  liveShowAt(30000);
  frameRateReadout = FrameRateReadout{demoTime};
  EXPECT_EQ(showTitle(), "Vorlanth");  // no full second of frames yet
  int32_t count = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    gatherFrameTime(frameRateReadout, 30000 + frame * 17);
    countPresentedFrame(frameRateReadout, count);
  }
  EXPECT_EQ(frameRateText(), "59 fps");
  EXPECT_EQ(showTitle(), "Vorlanth \u2014 59 fps");
  playerKey(' ', 0, false);
  EXPECT_EQ(frameRateText(), "paused");
  EXPECT_EQ(showTitle(), "Vorlanth \u2014 paused");
  // Paused, the show's time stands: steps and moves make no new figure.
  for (int i = 0; i < 120; ++i) {
    playerKey('.', 0, false);
    gatherFrameTime(frameRateReadout, elapsedMs());
    countPresentedFrame(frameRateReadout, count);
  }
  EXPECT_EQ(frameRateText(), "paused");
  playerKey(' ', 0, false);
  EXPECT_EQ(showTitle(), "Vorlanth");  // a new figure after a second
  useLiveClock();
}

TEST(PlayerLoop, PastTheEndTheShowStartsAgainOnlyWhenLooping) {
  for (bool loop : {false, true}) {
    startPlayer({loop, WindowKind::Fullscreen});
    liveShowAt(205001);
    platformPostClose();  // what the frame past the end does
    playerFrameDone();
    EXPECT_EQ(closeQueued(), !loop) << loop;
    if (loop) {
      EXPECT_LT(elapsedMs(), 500);
    }
  }
  // Before the end nothing is taken back: Escape still leaves a looping show.
  startPlayer({true, WindowKind::Fullscreen});
  liveShowAt(204000);
  platformPostClose();
  playerFrameDone();
  EXPECT_TRUE(closeQueued());
  useLiveClock();
}
