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

// Outside the unnamed namespace so that the test macros find it.
bool operator==(const TimelineCall &x, const TimelineCall &y) {
  return x.step == y.step && x.a == y.a && x.b == y.b;
}

namespace {

using S = TimelineStep;

std::vector<TimelineCall> recorded;
void record(const TimelineCall &call) { recorded.push_back(call); }

std::vector<TimelineCall> script(int64_t T) {
  recorded.clear();
  runTimelineScript(T, record);
  return recorded;
}

std::string show(const std::vector<TimelineCall> &calls) {
  std::string s;
  for (const TimelineCall &c : calls)
    s += "(" + std::to_string(static_cast<int>(c.step)) + " " + std::to_string(c.a) + " " +
         std::to_string(c.b) + ")";
  return s;
}

// The calls before the shader unbind: the scenes and the steps between them.
std::vector<TimelineCall> sceneCalls(int64_t T) {
  std::vector<TimelineCall> calls = script(T);
  std::vector<TimelineCall> scenes;
  for (const TimelineCall &c : calls) {
    if (c.step == S::UnbindShader) return scenes;
    scenes.push_back(c);
  }
  ADD_FAILURE() << "no shader unbind at " << T;
  return scenes;
}

bool isOverlay(S step) {
  return step == S::FadeToBlack || step == S::FadeFromBlack || step == S::FlashWhite ||
         step == S::FlashWhiteHalf;
}

OverlayCover coverOf(const TimelineCall &c) {
  switch (c.step) {
    case S::FadeToBlack: return fadeToBlackCover(c.a, c.b);
    case S::FadeFromBlack: return fadeFromBlackCover(c.a, c.b);
    case S::FlashWhite: return flashWhiteCover(c.a, c.b);
    default: return flashWhiteHalfCover(c.a, c.b);
  }
}

struct Shown {
  S step;
  int alpha;
  bool operator==(const Shown &o) const { return step == o.step && alpha == o.alpha; }
};

// The overlays that draw at T, in order, with their alpha.
std::vector<Shown> shownOverlays(int64_t T) {
  std::vector<Shown> shown;
  for (const TimelineCall &c : script(T)) {
    if (!isOverlay(c.step)) continue;
    const OverlayCover cover = coverOf(c);
    if (cover.drawn) shown.push_back({c.step, cover.alpha});
  }
  return shown;
}

struct SceneCase {
  int64_t T;
  std::vector<TimelineCall> calls;
};

TEST(TimelineScript, RunsTheScenesOfEachWindowWithTheirLocalTimes) {
  const std::vector<TimelineCall> none;
  const SceneCase cases[] = {
      {0, none},
      {1, {{S::LoadingScreen, 0, 0}}},
      {2000, {{S::LoadingScreen, 0, 0}}},  // the loading window is closed at the top
      {2001, {{S::StarLatticeScene, 0, 0}}},
      {19999, {{S::StarLatticeScene, 0, 0}}},
      {20001, {{S::CausticTunnelScene, 20001, 0}}},
      {34800, {{S::SnowSheetsIntroScene, 300, 0}, {S::SnowflakeRingScene, 800, 10000}}},
      {51999, {{S::SnowSheetsIntroScene, 17499, 0}, {S::SnowflakeRingScene, 17999, 10000}}},
      // The fir trees run 0 to 8000, then again from 2000.
      {52001, {{S::FirTreeScene, 1, 0}}},
      {59999, {{S::FirTreeScene, 7999, 0}}},
      {60001, {{S::FirTreeScene, 2001, 0}}},
      {66999, {{S::FirTreeScene, 8999, 0}}},
      {67001, {{S::SparkStreamScene, 1, 0}, {S::CausticSheetsScene, 1, 0}}},
      {74001, {{S::LitMeshScene, 1, 0}}},
      {83001,
       {{S::PushMatrix, 0, 0},
        {S::FurFlakesScene, 1, 0},
        {S::PopMatrix, 0, 0},
        {S::DepthOff, 0, 0},
        {S::FirSheetsScene, 1, 0}}},
      {105999,
       {{S::PushMatrix, 0, 0},
        {S::FurFlakesScene, 10999, 0},
        {S::PopMatrix, 0, 0},
        {S::DepthOff, 0, 0},
        {S::FirSheetsScene, 10999, 0}}},
      // The spark patches receive 46000 to 60000.
      {106001, {{S::SparkPatchesScene, 46001, 0}}},
      {119999, {{S::SparkPatchesScene, 59999, 0}}},
      {120001,
       {{S::PushMatrix, 0, 0},
        {S::SnowTunnelScene, 1, 0},
        {S::DepthOff, 0, 0},
        {S::PopMatrix, 0, 0},
        {S::OrbitingMeshesScene, 1, 0},
        {S::PushMatrix, 0, 0},
        {S::SnowSheetsScene, 1, 0},
        {S::PopMatrix, 0, 0},
        {S::FurFlakesScene, 1, 0}}},
      {138001, {{S::FogLayersScene, 1, 0}, {S::GlowSheetsScene, 1, 0}}},
      {151001, {{S::BumpMeshScene, 151001, 0}}},
      // Nine tenths of the clock: 9999 ms in gives 8999.
      {169999,
       {{S::PushMatrix, 0, 0},
        {S::FirBackdropScene, 8999, 0},
        {S::PopMatrix, 0, 0},
        {S::SnowflakeGridScene, 8999, 11000},
        {S::PushMatrix, 0, 0},
        {S::ShiftStarSpin, 0, 0},
        {S::StarSpinScene, 8999, 0},
        {S::PopMatrix, 0, 0},
        {S::GlintFlakesScene, 8999, 0}}},
      {170001, {{S::FirTunnelScene, 170001, 0}, {S::FurSnowScene, 170001, 0}}},
      {185001, {{S::CorridorScene, 1, 0}}},
      {195001, {{S::GreetingsScene, 1, 0}}},
      {202001, {{S::EndPicture, 0, 0}}},
      {204499, {{S::EndPicture, 0, 0}}},
      {204500, none},
      {205001, none},
  };
  for (const SceneCase &c : cases)
    EXPECT_EQ(sceneCalls(c.T), c.calls) << "T = " << c.T << ": " << show(sceneCalls(c.T));
}

TEST(TimelineScript, EveryWindowIsOpenAtBothEnds) {
  for (int64_t T : {20000, 34500, 52000, 60000, 67000, 74000, 83000, 95000, 106000, 120000,
                    138000, 151000, 160000, 170000, 185000, 195000, 202000})
    EXPECT_TRUE(sceneCalls(T).empty()) << "T = " << T << ": " << show(sceneCalls(T));
}

TEST(TimelineScript, ScaledTimeIsTruncatedFromTheDoubleProduct) {
  // 10 ms in: 10 x 0.89999998 = 8.9999998, truncated to 8.
  EXPECT_EQ(sceneCalls(160010)[1], (TimelineCall{S::FirBackdropScene, 8, 0}));
  EXPECT_EQ(sceneCalls(160001)[1], (TimelineCall{S::FirBackdropScene, 0, 0}));
}

struct OverlayCase {
  int64_t T;
  std::vector<Shown> shown;
};

TEST(TimelineScript, ShowsTheOverlaysOfTheirWindowsWithTheirOpacity) {
  const OverlayCase cases[] = {
      {0, {}},
      {1850, {{S::FadeToBlack, 127}}},
      {2000, {{S::FadeToBlack, 255}, {S::FadeFromBlack, 255}}},
      {34800, {{S::FadeFromBlack, 179}}},
      // The half flash needs a local time above 0; it comes before the fades.
      {35000, {{S::FadeFromBlack, 128}}},
      {35001, {{S::FlashWhiteHalf, 127}, {S::FadeFromBlack, 128}}},
      {111150, {{S::FlashWhite, 128}}},
      // A dip: black in 100 ms, then out over 400 ms starting 100 ms later.
      {18450, {{S::FadeToBlack, 127}}},
      {18600, {{S::FadeFromBlack, 192}}},
      // Listed twice, drawn twice; then the block of 136000 (both halves from
      // the same instant: its fade-out at 300 of 100 is over).
      {137500, {{S::FadeToBlack, 127}, {S::FadeToBlack, 127}, {S::FadeFromBlack, 64}}},
      {170500, {{S::FadeFromBlack, 128}, {S::FadeFromBlack, 128}}},
      {168450, {{S::FadeToBlack, 127}, {S::FadeFromBlack, 224}}},
      {202500, {{S::FadeFromBlack, 128}}},
      {204250, {{S::FadeToBlack, 127}}},
  };
  for (const OverlayCase &c : cases) {
    const std::vector<Shown> shown = shownOverlays(c.T);
    EXPECT_EQ(shown, c.shown) << "T = " << c.T << ": " << shown.size() << " shown";
  }
}

TEST(TimelineScript, EveryOverlayIsCalledOnEveryFrame) {
  auto overlayCount = [](int64_t T) {
    int n = 0;
    for (const TimelineCall &c : script(T)) n += isOverlay(c.step);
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
    for (const TimelineCall &c : script(T)) n += c.step == S::ResetPerspective;
    return n;
  };
  for (int64_t T : {2001, 10000, 19999, 52001, 59999, 74001, 82999}) EXPECT_EQ(resets(T), 0) << T;
  for (int64_t T : {0, 2000, 20000, 52000, 60000, 74000, 83000, 168450})
    EXPECT_EQ(resets(T), 4) << T;
}

TEST(TimelineScript, PushesAndPopsBalanceAndTheFrameEndsWithTheCloseCheck) {
  for (int64_t T = 0; T <= 206000; T += 250) {
    const std::vector<TimelineCall> calls = script(T);
    int depth = 0;
    for (const TimelineCall &c : calls) {
      depth += (c.step == S::PushMatrix) - (c.step == S::PopMatrix);
      ASSERT_GE(depth, 0) << T;
    }
    EXPECT_EQ(depth, 0) << T;
    EXPECT_EQ(calls.back(), (TimelineCall{S::CloseAtEnd, 205000, 0})) << T;
  }
}

// The overlay cues as the show's script lists them, in call order: a series
// of `count` cues from `start`, 2000 ms apart.
struct Cue {
  S step;
  int start, count, duration;
};
const Cue kDescribedCues[] = {
    {S::FlashWhiteHalf, 35000, 9, 200}, {S::FlashWhiteHalf, 61000, 7, 200},
    {S::FlashWhiteHalf, 97000, 5, 200}, {S::FadeToBlack, 1700, 1, 300},
    {S::FadeFromBlack, 2000, 1, 1000},  {S::FadeToBlack, 3500, 1, 500},
    {S::FadeFromBlack, 4000, 1, 500},   {S::FadeToBlack, 7500, 1, 500},
    {S::FadeFromBlack, 8000, 1, 500},   {S::FadeToBlack, 11500, 1, 500},
    {S::FadeFromBlack, 12000, 1, 500},  {S::FadeToBlack, 15500, 1, 500},
    {S::FadeFromBlack, 16000, 1, 500},  {S::FadeToBlack, 20000, 1, 1000},
    {S::FadeFromBlack, 28000, 1, 1000}, {S::FadeToBlack, 33500, 1, 1000},
    {S::FadeFromBlack, 34500, 1, 1000}, {S::FadeFromBlack, 52000, 1, 1000},
    {S::FlashWhite, 106000, 1, 1000},   {S::FlashWhite, 114000, 1, 1000},
    {S::FadeFromBlack, 74000, 1, 1000}, {S::FadeToBlack, 82000, 1, 1000},
    {S::FadeToBlack, 119000, 1, 1000},  {S::FadeFromBlack, 120000, 1, 1000},
    {S::FadeToBlack, 137000, 1, 1000},  {S::FadeFromBlack, 138000, 1, 1000},
    {S::FadeToBlack, 150000, 1, 1000},  {S::FadeFromBlack, 151000, 1, 1000},
    {S::FadeToBlack, 159000, 1, 1000},  {S::FadeFromBlack, 160000, 1, 1000},
    {S::FadeToBlack, 169000, 1, 1000},  {S::FadeFromBlack, 170000, 1, 1000},
    {S::FadeToBlack, 137000, 1, 1000},  {S::FadeFromBlack, 138000, 1, 1000},
    {S::FadeToBlack, 184000, 1, 1000},  {S::FadeFromBlack, 185000, 1, 1000},
    {S::FadeToBlack, 194000, 1, 1000},  {S::FadeFromBlack, 195000, 1, 1000},
    {S::FadeFromBlack, 83000, 1, 1000}, {S::FlashWhite, 21000, 7, 300},
    {S::FadeToBlack, 94500, 1, 500},    {S::FadeFromBlack, 95000, 1, 500},
    {S::FadeFromBlack, 170000, 1, 1000}, {S::FadeToBlack, 184000, 1, 1000},
    {S::FadeFromBlack, 185000, 1, 1000}, {S::FadeToBlack, 59000, 1, 1000},
    {S::FadeFromBlack, 60000, 1, 1000}, {S::FadeToBlack, 66000, 1, 1000},
    {S::FadeFromBlack, 67000, 1, 1000}, {S::FadeToBlack, 201000, 1, 1000},
    {S::FadeFromBlack, 202000, 1, 1000}, {S::FadeToBlack, 204000, 1, 500},
    {S::FlashWhite, 174000, 1, 1000},   {S::FlashWhite, 178000, 1, 1000},
    {S::FlashWhite, 107000, 48, 300},
};

TEST(TimelineScript, CallsTheOverlayCuesInTheDescribedOrderThenTheDips) {
  std::vector<TimelineCall> expected;
  for (const Cue &cue : kDescribedCues)
    for (int k = 0; k < cue.count; ++k)
      expected.push_back({cue.step, -(cue.start + 2000 * k), cue.duration});
  // Four passes; per pass the blocks in order, fade-out then fade-in.
  const int bases[] = {18000, 50000, 58000, 72000, 104000, 136000, 168000};
  for (int i = 1; i <= 4; ++i) {
    for (int base : bases) {
      const int delay = base >= 136000 ? 0 : 100;
      expected.push_back({S::FadeToBlack, -(base + 400 * i), 100});
      expected.push_back({S::FadeFromBlack, -(base + delay + 400 * i), 400});
    }
  }
  std::vector<TimelineCall> overlays;
  for (const TimelineCall &c : script(0))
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
  for (const TimelineCall &c : script(T))
    if (c.step == S::FadeToBlack) {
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
