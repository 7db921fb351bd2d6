// The timeline, recorded without drawing: which scenes run at a time T with
// which local times, which overlays show and how strongly, the quick dips,
// the perspective reset, the call order of every overlay cue, and the close
// request after the last second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/timeline.h"

#include "platform/clock.h"
#include "platform/platform.h"
#include "render/overlays.h"
#include "tests/support/gl_context.h"

namespace {

// A recorded call: its name and arguments.
struct Call {
  std::string step;
  int32_t a;
  int32_t b;
  bool operator==(const Call &o) const { return step == o.step && a == o.a && b == o.b; }
};

std::vector<Call> recorded;
void record(const TimelineCall &call) { recorded.push_back({call.name, call.a, call.b}); }

std::vector<Call> script(int64_t T) {
  recorded.clear();
  runTimelineScript(T, record);
  return recorded;
}

std::string show(const std::vector<Call> &calls) {
  std::string s;
  for (const Call &c : calls) s += "(" + c.step + " " + std::to_string(c.a) + " " + std::to_string(c.b) + ")";
  return s;
}

// The calls before the shader unbind: the scenes and the steps between them.
std::vector<Call> sceneCalls(int64_t T) {
  std::vector<Call> calls = script(T);
  std::vector<Call> scenes;
  for (const Call &c : calls) {
    if (c.step == "unbindShader") return scenes;
    scenes.push_back(c);
  }
  ADD_FAILURE() << "no shader unbind at " << T;
  return scenes;
}

bool isOverlay(const std::string &step) {
  return step == "fadeToBlack" || step == "fadeFromBlack" || step == "flashWhite" ||
         step == "flashWhiteHalf" || step == "gentleFlash";
}

OverlayCover coverOf(const Call &c) {
  if (c.step == "fadeToBlack") return fadeToBlackCover(c.a, c.b);
  if (c.step == "fadeFromBlack") return fadeFromBlackCover(c.a, c.b);
  if (c.step == "flashWhite") return flashWhiteCover(c.a, c.b);
  if (c.step == "gentleFlash") return gentleFlashCover(c.a, c.b);
  return flashWhiteHalfCover(c.a, c.b);
}

struct Shown {
  std::string step;
  int alpha;
  bool operator==(const Shown &o) const { return step == o.step && alpha == o.alpha; }
};

// The overlays that draw at T, in order, with their alpha.
std::vector<Shown> shownOverlays(int64_t T) {
  std::vector<Shown> shown;
  for (const Call &c : script(T)) {
    if (!isOverlay(c.step)) continue;
    const OverlayCover cover = coverOf(c);
    if (cover.drawn) shown.push_back({c.step, cover.alpha});
  }
  return shown;
}

struct SceneCase {
  int64_t T;
  std::vector<Call> calls;
};

TEST(TimelineScript, RunsTheScenesOfEachWindowWithTheirLocalTimes) {
  const std::vector<Call> none;
  const SceneCase cases[] = {
      {0, none},
      {1, {{"loadingScreen", 0, 0}}},
      {2000, {{"loadingScreen", 0, 0}}},  // the loading window is closed at the top
      {2001, {{"starLatticeScene", 0, 0}}},
      {19999, {{"starLatticeScene", 0, 0}}},
      {20001, {{"causticTunnelScene", 20001, 0}}},
      {34800, {{"snowSheetsIntroScene", 300, 0}, {"snowflakeRingScene", 800, 10000}}},
      {51999, {{"snowSheetsIntroScene", 17499, 0}, {"snowflakeRingScene", 17999, 10000}}},
      // The fir trees run 0 to 8000, then again from 2000.
      {52001, {{"firTreeScene", 1, 0}}},
      {59999, {{"firTreeScene", 7999, 0}}},
      {60001, {{"firTreeScene", 2001, 0}}},
      {66999, {{"firTreeScene", 8999, 0}}},
      {67001, {{"sparkStreamScene", 1, 0}, {"causticSheetsScene", 1, 0}}},
      {74001, {{"litMeshScene", 1, 0}}},
      {83001,
       {{"pushMatrix", 0, 0},
        {"furFlakesScene", 1, 0},
        {"popMatrix", 0, 0},
        {"depthTestOff", 0, 0},
        {"firSheetsScene", 1, 0}}},
      {105999,
       {{"pushMatrix", 0, 0},
        {"furFlakesScene", 10999, 0},
        {"popMatrix", 0, 0},
        {"depthTestOff", 0, 0},
        {"firSheetsScene", 10999, 0}}},
      // The spark patches receive 46000 to 60000.
      {106001, {{"sparkPatchesScene", 46001, 0}}},
      {119999, {{"sparkPatchesScene", 59999, 0}}},
      {120001,
       {{"pushMatrix", 0, 0},
        {"snowTunnelScene", 1, 0},
        {"depthTestOff", 0, 0},
        {"popMatrix", 0, 0},
        {"orbitingMeshesScene", 1, 0},
        {"pushMatrix", 0, 0},
        {"snowSheetsScene", 1, 0},
        {"popMatrix", 0, 0},
        {"furFlakesScene", 1, 0}}},
      {138001, {{"fogLayersScene", 1, 0}, {"glowSheetsScene", 1, 0}}},
      {151001, {{"bumpMeshScene", 151001, 0}}},
      // Nine tenths of the clock: 9999 ms in gives 8999.
      {169999,
       {{"pushMatrix", 0, 0},
        {"firBackdropScene", 8999, 0},
        {"popMatrix", 0, 0},
        {"snowflakeGridScene", 8999, 11000},
        {"pushMatrix", 0, 0},
        {"shiftStarSpin", 0, 0},
        {"starSpinScene", 8999, 0},
        {"popMatrix", 0, 0},
        {"glintFlakesScene", 8999, 0}}},
      {170001, {{"firTunnelScene", 170001, 0}, {"furSnowScene", 170001, 0}}},
      {185001, {{"corridorScene", 1, 0}}},
      {195001, {{"greetingsScene", 1, 0}}},
      {202001, {{"endPicture", 0, 0}}},
      {204499, {{"endPicture", 0, 0}}},
      {204500, none},
      {205001, none},
  };
  for (const SceneCase &c : cases)
    EXPECT_EQ(sceneCalls(c.T), c.calls) << "T = " << c.T << ": " << show(sceneCalls(c.T));
}

TEST(TimelineScript, EveryWindowIsOpenAtBothEnds) {
  for (int64_t T : {20000, 34500, 52000, 60000, 67000, 74000, 83000, 95000, 106000, 120000, 138000, 151000,
                    160000, 170000, 185000, 195000, 202000})
    EXPECT_TRUE(sceneCalls(T).empty()) << "T = " << T << ": " << show(sceneCalls(T));
}

TEST(TimelineScript, ScaledTimeIsTruncatedFromTheDoubleProduct) {
  // 10 ms in: 10 x 0.89999998 = 8.9999998, truncated to 8.
  EXPECT_EQ(sceneCalls(160010)[1], (Call{"firBackdropScene", 8, 0}));
  EXPECT_EQ(sceneCalls(160001)[1], (Call{"firBackdropScene", 0, 0}));
}

struct OverlayCase {
  int64_t T;
  std::vector<Shown> shown;
};

TEST(TimelineScript, ShowsTheOverlaysOfTheirWindowsWithTheirOpacity) {
  const OverlayCase cases[] = {
      {0, {}},
      {1850, {{"fadeToBlack", 127}}},
      {2000, {{"fadeToBlack", 255}, {"fadeFromBlack", 255}}},
      {34800, {{"fadeFromBlack", 179}}},
      // The half flash needs a local time above 0; it comes before the fades.
      {35000, {{"fadeFromBlack", 128}}},
      {35001, {{"flashWhiteHalf", 127}, {"fadeFromBlack", 128}}},
      {111150, {{"flashWhite", 128}}},
      // A dip: black in 100 ms, then out over 400 ms starting 100 ms later.
      {18450, {{"fadeToBlack", 127}}},
      {18600, {{"fadeFromBlack", 192}}},
      // Listed twice, drawn twice; then the block of 136000 (both halves from
      // the same instant: its fade-out at 300 of 100 is over).
      {137500, {{"fadeToBlack", 127}, {"fadeToBlack", 127}, {"fadeFromBlack", 64}}},
      {170500, {{"fadeFromBlack", 128}, {"fadeFromBlack", 128}}},
      {168450, {{"fadeToBlack", 127}, {"fadeFromBlack", 224}}},
      {202500, {{"fadeFromBlack", 128}}},
      {204250, {{"fadeToBlack", 127}}},
  };
  for (const OverlayCase &c : cases) {
    const std::vector<Shown> shown = shownOverlays(c.T);
    EXPECT_EQ(shown, c.shown) << "T = " << c.T << ": " << shown.size() << " shown";
  }
}

TEST(TimelineScript, TheGentleShowHasLowSlowFlashesAndOneDipABlock) {
  setGentleTimeline(true);
  const OverlayCase cases[] = {
      // Both kinds of white flash become the gentle one, rising from clear
      // to its peak in the first quarter of twice the duration.
      {23000, {{"gentleFlash", 0}}},
      {23150, {{"gentleFlash", kGentleFlashAlpha}}},
      {23600, {{"gentleFlash", 0}}},
      {23601, {}},
      {35050, {{"gentleFlash", kGentleFlashAlpha / 2}, {"fadeFromBlack", 115}}},
      // One dip for the block's four: black over 400 ms, clear over 1200 ms.
      {18400, {{"fadeToBlack", 0}}},
      {18600, {{"fadeToBlack", 127}}},
      {18800, {{"fadeToBlack", 255}, {"fadeFromBlack", 255}}},
      {19400, {{"fadeFromBlack", 128}}},
      {20000, {{"fadeToBlack", 0}, {"fadeFromBlack", 0}}},
      {168600, {{"fadeToBlack", 127}}},
  };
  for (const OverlayCase &c : cases) {
    const std::vector<Shown> shown = shownOverlays(c.T);
    EXPECT_EQ(shown, c.shown) << "T = " << c.T << ": " << shown.size() << " shown";
  }
  // The steps around the dips stay: the last block's push, pop and reset.
  int resets = 0;
  for (const Call &c : script(168600)) resets += c.step == "resetPerspective";
  EXPECT_EQ(resets, 4);
  setGentleTimeline(false);
  EXPECT_EQ(shownOverlays(23150), (std::vector<Shown>{{"flashWhite", 128}}));
}

TEST(TimelineScript, EveryOverlayIsCalledOnEveryFrame) {
  auto overlayCount = [](int64_t T) {
    int n = 0;
    for (const Call &c : script(T)) n += isOverlay(c.step);
    return n;
  };
  // 126 cues and 4 passes over 7 dip blocks of two fades; the last block is
  // skipped inside the quiet windows.
  EXPECT_EQ(overlayCount(0), 182);
  EXPECT_EQ(overlayCount(30000), 182);
  EXPECT_EQ(overlayCount(10000), 174);
  EXPECT_EQ(overlayCount(300000), 182);
}

TEST(TimelineScript, LastDipBlockAndPerspectiveResetSkipTheQuietWindows) {
  auto resets = [](int64_t T) {
    int n = 0;
    for (const Call &c : script(T)) n += c.step == "resetPerspective";
    return n;
  };
  for (int64_t T : {2001, 10000, 19999, 52001, 59999, 74001, 82999}) EXPECT_EQ(resets(T), 0) << T;
  for (int64_t T : {0, 2000, 20000, 52000, 60000, 74000, 83000, 168450}) EXPECT_EQ(resets(T), 4) << T;
}

TEST(TimelineScript, PushesAndPopsBalanceAndTheFrameEndsWithTheCloseCheck) {
  for (int64_t T = 0; T <= 206000; T += 250) {
    const std::vector<Call> calls = script(T);
    int depth = 0;
    for (const Call &c : calls) {
      depth += (c.step == "pushMatrix") - (c.step == "popMatrix");
      ASSERT_GE(depth, 0) << T;
    }
    EXPECT_EQ(depth, 0) << T;
    EXPECT_EQ(calls.back(), (Call{"closeAtEnd", 205000, 0})) << T;
  }
}

// The overlay cues as the show's script lists them, in call order: a series
// of `count` cues from `start`, 2000 ms apart.
struct Cue {
  std::string step;
  int start, count, duration;
};
const Cue kDescribedCues[] = {
    {"flashWhiteHalf", 35000, 9, 200},  {"flashWhiteHalf", 61000, 7, 200},
    {"flashWhiteHalf", 97000, 5, 200},  {"fadeToBlack", 1700, 1, 300},
    {"fadeFromBlack", 2000, 1, 1000},   {"fadeToBlack", 3500, 1, 500},
    {"fadeFromBlack", 4000, 1, 500},    {"fadeToBlack", 7500, 1, 500},
    {"fadeFromBlack", 8000, 1, 500},    {"fadeToBlack", 11500, 1, 500},
    {"fadeFromBlack", 12000, 1, 500},   {"fadeToBlack", 15500, 1, 500},
    {"fadeFromBlack", 16000, 1, 500},   {"fadeToBlack", 20000, 1, 1000},
    {"fadeFromBlack", 28000, 1, 1000},  {"fadeToBlack", 33500, 1, 1000},
    {"fadeFromBlack", 34500, 1, 1000},  {"fadeFromBlack", 52000, 1, 1000},
    {"flashWhite", 106000, 1, 1000},    {"flashWhite", 114000, 1, 1000},
    {"fadeFromBlack", 74000, 1, 1000},  {"fadeToBlack", 82000, 1, 1000},
    {"fadeToBlack", 119000, 1, 1000},   {"fadeFromBlack", 120000, 1, 1000},
    {"fadeToBlack", 137000, 1, 1000},   {"fadeFromBlack", 138000, 1, 1000},
    {"fadeToBlack", 150000, 1, 1000},   {"fadeFromBlack", 151000, 1, 1000},
    {"fadeToBlack", 159000, 1, 1000},   {"fadeFromBlack", 160000, 1, 1000},
    {"fadeToBlack", 169000, 1, 1000},   {"fadeFromBlack", 170000, 1, 1000},
    {"fadeToBlack", 137000, 1, 1000},   {"fadeFromBlack", 138000, 1, 1000},
    {"fadeToBlack", 184000, 1, 1000},   {"fadeFromBlack", 185000, 1, 1000},
    {"fadeToBlack", 194000, 1, 1000},   {"fadeFromBlack", 195000, 1, 1000},
    {"fadeFromBlack", 83000, 1, 1000},  {"flashWhite", 21000, 7, 300},
    {"fadeToBlack", 94500, 1, 500},     {"fadeFromBlack", 95000, 1, 500},
    {"fadeFromBlack", 170000, 1, 1000}, {"fadeToBlack", 184000, 1, 1000},
    {"fadeFromBlack", 185000, 1, 1000}, {"fadeToBlack", 59000, 1, 1000},
    {"fadeFromBlack", 60000, 1, 1000},  {"fadeToBlack", 66000, 1, 1000},
    {"fadeFromBlack", 67000, 1, 1000},  {"fadeToBlack", 201000, 1, 1000},
    {"fadeFromBlack", 202000, 1, 1000}, {"fadeToBlack", 204000, 1, 500},
    {"flashWhite", 174000, 1, 1000},    {"flashWhite", 178000, 1, 1000},
    {"flashWhite", 107000, 48, 300},
};

TEST(TimelineScript, CallsTheOverlayCuesInTheDescribedOrderThenTheDips) {
  std::vector<Call> expected;
  for (const Cue &cue : kDescribedCues)
    for (int k = 0; k < cue.count; ++k) expected.push_back({cue.step, -(cue.start + 2000 * k), cue.duration});
  // Four passes; per pass the blocks in order, fade-out then fade-in.
  const int bases[] = {18000, 50000, 58000, 72000, 104000, 136000, 168000};
  for (int i = 1; i <= 4; ++i) {
    for (int base : bases) {
      const int delay = base >= 136000 ? 0 : 100;
      expected.push_back({"fadeToBlack", -(base + 400 * i), 100});
      expected.push_back({"fadeFromBlack", -(base + delay + 400 * i), 400});
    }
  }
  std::vector<Call> overlays;
  for (const Call &c : script(0))
    if (isOverlay(c.step)) overlays.push_back(c);
  ASSERT_EQ(overlays.size(), expected.size());
  for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(overlays[n], expected[n]) << "call " << n;
}

TEST(TimelineScript, LocalTimesAreTheLow32BitsOfTheDifference) {
  // 2^32 + 1 ms: the loading screen's window is not open, but an overlay's
  // local time wraps to 1 - start.
  const int64_t T = (int64_t{1} << 32) + 1;
  EXPECT_TRUE(sceneCalls(T).empty());
  bool found = false;
  for (const Call &c : script(T))
    if (c.step == "fadeToBlack") {
      EXPECT_EQ(c.a, 1 - 1700);
      found = true;
      break;
    }
  EXPECT_TRUE(found);
}

bool closeRequested() {
  PlatformEvent event;
  bool close = false;
  while (platformPollEvent(event)) close |= event.kind == PlatformEventKind::Close;
  return close;
}

TEST(CloseAtEnd, AsksToCloseOnlyAfterTheLimit) {
  requireGlContext();
  closeRequested();
  demoTime = 205000;
  closeAtEnd(205000);
  EXPECT_FALSE(closeRequested());
  demoTime = 205001;
  closeAtEnd(205000);
  EXPECT_TRUE(closeRequested());
  closeAtEnd(205000);
  EXPECT_TRUE(closeRequested());  // again on every later frame
  // The unsigned limit is compared with the 64-bit time, not wrapped.
  demoTime = 0xFFFFFFFFll;
  closeAtEnd(0xFFFFFFFFu);
  EXPECT_FALSE(closeRequested());
  demoTime = 0x100000000ll;
  closeAtEnd(0xFFFFFFFFu);
  EXPECT_TRUE(closeRequested());
  demoTime = 0;
}

}  // namespace
