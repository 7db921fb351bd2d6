// show_schedule.h — the show's fixed schedule as constexpr data: the scene
// windows in table order with the scene calls each one makes, the overlay cues
// in call order (fades and white flashes, series written as start + step·i)
// and the flash-pair loop (blocks of four quick black dips). The timeline
// walks these tables and the music tool cuts its accents and sections to
// them, so both stay in step. All times are milliseconds of `demoTime`.
//
// Adding a scene: write its function (demo/scenes/), declare it in scenes.h,
// and give it a call in the row of its window.
//
// Needs only the declarations of the scenes: the music tool reads the scene windows'
// times at compile time (`sceneWindowEdges`) and never links the scenes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "demo/loading_screen.h"
#include "demo/scenes/scenes.h"
#include "render/overlays.h"

namespace show {

// Every call of the timeline has this form; a and b are the local time and
// the extra argument of a scene, the local time and duration of an overlay.
using StepFunction = void (*)(int32_t a, int32_t b);

// A scene function of any of the described forms, called as a StepFunction.
template <auto F>
void step(int32_t a, int32_t b) {
  if constexpr (std::is_invocable_v<decltype(F), int, int>)
    F(a, b);
  else if constexpr (std::is_invocable_v<decltype(F), int>)
    F(a);
  else
    F();
}

// The local time a scene call receives: (T - originMs) × factor, truncated
// toward zero, with the product in double precision (10 ms × 0.9f, which is
// 0.89999998, gives 8, not the 9 of a float product). Calls without a clock
// receive 0.
inline constexpr int32_t kNoLocalTime = INT32_MIN;

struct SceneCall {
  const char *name;  // the scene's own name, as the readout and the recorded script show it
  StepFunction perform;
  int32_t originMs = kNoLocalTime;
  float factor = 1.0f;
  int32_t extra = 0;     // the second argument
  bool between = false;  // a step between scenes (matrix, depth test), not a scene
};

constexpr SceneCall kPushMatrix{"pushMatrix", step<pushMatrixStep>, kNoLocalTime, 1.0f, 0, true};
constexpr SceneCall kPopMatrix{"popMatrix", step<popMatrixStep>, kNoLocalTime, 1.0f, 0, true};
constexpr SceneCall kDepthTestOff{"depthTestOff", step<depthTestOffStep>, kNoLocalTime, 1.0f, 0, true};
constexpr SceneCall kShiftStarSpin{"shiftStarSpin", step<shiftStarSpinStep>, kNoLocalTime, 1.0f, 0, true};

// ---------------------------------------------------------------------------
// Scene windows, in the order the timeline tests and draws them. A window is
// open on both ends (start < T < end) except the first, which is closed at the
// top (0 < T <= 2000). Rows 4 and 5, 6 and 7, 10 and 11 are separate windows
// even where they coincide or touch.
inline constexpr int kMaxSceneCalls = 9;

struct SceneWindow {
  int32_t startMs;
  int32_t endMs;
  bool endInclusive;                // true only for the loading picture: T <= endMs
  const char *title;                // the readable name a viewer sees (readout, chapters, --scenes, docs)
  SceneCall calls[kMaxSceneCalls];  // in call order; the unused end has no name
};

inline constexpr SceneWindow kSceneWindows[] = {
    {0, 2000, true, "the loading picture", {{"loadingScreen", step<loadingScreen>, kNoLocalTime}}},
    {2000, 20000, false, "starlight", {{"starLatticeScene", step<starLatticeScene>}}},
    {20000, 34500, false, "tunnel drive", {{"causticTunnelScene", step<causticTunnelScene>, 0}}},
    {34500, 52000, false, "snow sheets", {{"snowSheetsIntroScene", step<snowSheetsIntroScene>, 34500}}},
    // The ring runs half a second ahead of the sheets, drawn over them.
    {34500,
     52000,
     false,
     "snowflake ring",
     {{"snowflakeRingScene", step<snowflakeRingOverSheets>, 34000, 1.0f, 10000}}},
    // The fir trees run twice; the second time from 2000 ms of their own time.
    {52000, 60000, false, "fir canopy", {{"firTreeScene", step<firTreeScene>, 52000}}},
    {60000, 67000, false, "fir canopy, again", {{"firTreeScene", step<firTreeScene>, 58000}}},
    {67000,
     74000,
     false,
     "spark stream",
     {{"sparkStreamScene", step<sparkStreamScene>, 67000},
      {"causticSheetsScene", step<causticSheetsScene>, 67000}}},
    {74000, 83000, false, "the lit ship", {{"litMeshScene", step<litMeshScene>, 74000}}},
    {83000,
     95000,
     false,
     "flakes over firs",
     {kPushMatrix,
      {"furFlakesScene", step<furFlakesScene>, 83000},
      kPopMatrix,
      kDepthTestOff,
      {"firSheetsScene", step<firSheetsScene>, 83000}}},
    {95000,
     106000,
     false,
     "flakes rising",
     {kPushMatrix,
      {"furFlakesScene", step<furFlakesScene>, 95000},
      kPopMatrix,
      kDepthTestOff,
      {"firSheetsScene", step<firSheetsScene>, 95000}}},
    // The spark patches continue their own clock from 46000 ms.
    {106000, 120000, false, "spark drive", {{"sparkPatchesScene", step<sparkPatchesScene>, 60000}}},
    {120000,
     138000,
     false,
     "snow tunnel",
     {kPushMatrix,
      {"snowTunnelScene", step<snowTunnelScene>, 120000},
      kDepthTestOff,
      kPopMatrix,
      {"orbitingMeshesScene", step<orbitingMeshesScene>, 120000},
      kPushMatrix,
      {"snowSheetsScene", step<snowSheetsScene>, 120000},
      kPopMatrix,
      {"furFlakesScene", step<furFlakesScene>, 120000}}},
    {138000,
     151000,
     false,
     "fog",
     {{"fogLayersScene", step<fogLayersScene>, 138000}, {"glowSheetsScene", step<glowSheetsScene>, 138000}}},
    {151000, 160000, false, "in the dark", {{"bumpMeshScene", step<bumpMeshScene>, 0}}},
    // The section runs at nine tenths of the clock's pace.
    {160000,
     170000,
     false,
     "fir field rising",
     {kPushMatrix,
      {"firBackdropScene", step<firBackdropScene>, 160000, 0.9f},
      kPopMatrix,
      {"snowflakeGridScene", step<snowflakeGridScene>, 160000, 0.9f, 11000},
      kPushMatrix,
      kShiftStarSpin,
      {"starSpinScene", step<starSpinScene>, 160000, 0.9f},
      kPopMatrix,
      {"glintFlakesScene", step<glintFlakesScene>, 160000, 0.9f}}},
    {170000,
     185000,
     false,
     "fir tunnel",
     {{"firTunnelScene", step<firTunnelScene>, 0}, {"furSnowScene", step<furSnowScene>, 0}}},
    {185000, 195000, false, "corridor", {{"corridorScene", step<corridorScene>, 185000}}},
    {195000, 202000, false, "greetings", {{"greetingsScene", step<greetingsScene>, 195000}}},
    {202000, 204500, false, "the end", {{"endPicture", step<endPicture>}}},
};
inline constexpr int kSceneWindowCount = int(sizeof(kSceneWindows) / sizeof(kSceneWindows[0]));

// Whether the window's scenes run at time T.
constexpr bool windowShows(const SceneWindow &w, int64_t T) {
  return T > w.startMs && (w.endInclusive ? T <= w.endMs : T < w.endMs);
}

// The names of the window's scenes, in call order: "a, b".
inline std::string sceneNames(const SceneWindow &w) {
  std::string names;
  for (const SceneCall &c : w.calls) {
    if (!c.name) break;
    if (c.between) continue;
    if (!names.empty()) names += ", ";
    names += c.name;
  }
  return names;
}

// The local time a scene call receives at T (see kNoLocalTime).
constexpr int32_t localTime(const SceneCall &call, int64_t T) {
  if (call.originMs == kNoLocalTime) return 0;
  return static_cast<int32_t>(static_cast<double>(T - call.originMs) * static_cast<double>(call.factor));
}

// Start and end of every scene window, in table order: the times alone, for
// code that must not depend on the scenes themselves.
struct TimeWindow {
  int32_t startMs;
  int32_t endMs;
};
constexpr std::array<TimeWindow, kSceneWindowCount> sceneWindowEdges() {
  std::array<TimeWindow, kSceneWindowCount> edges{};
  for (int i = 0; i < kSceneWindowCount; ++i) edges[i] = {kSceneWindows[i].startMs, kSceneWindows[i].endMs};
  return edges;
}

// ---------------------------------------------------------------------------
// Overlay cues, in the timeline's call order; every row is called on every
// frame. A row is a series: cue k (k = 0 … count − 1) starts at
// startMs + stepMs·k and lasts durationMs. Single cues have count 1, step 0.
// Five fades are listed twice on purpose (137000, 138000, 170000, 184000,
// 185000 ms): both copies draw, so those fades darken twice.
enum class OverlayKind {
  FadeToBlack,     // black quad growing opaque over the duration
  FadeFromBlack,   // black quad clearing over the duration
  FlashWhite,      // full white flash, visible for 0 <= local time <= duration
  FlashWhiteHalf,  // half white flash, visible for 0 < local time <= duration
};

struct OverlaySeries {
  OverlayKind kind;
  int32_t startMs;
  int32_t stepMs;
  int32_t count;
  int32_t durationMs;
};

inline constexpr OverlaySeries kOverlayCues[] = {
    {OverlayKind::FlashWhiteHalf, 35000, 2000, 9, 200},  // 35000 … 51000
    {OverlayKind::FlashWhiteHalf, 61000, 2000, 7, 200},  // 61000 … 73000
    {OverlayKind::FlashWhiteHalf, 97000, 2000, 5, 200},  // 97000 … 105000
    {OverlayKind::FadeToBlack, 1700, 0, 1, 300},        {OverlayKind::FadeFromBlack, 2000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 3500, 0, 1, 500},        {OverlayKind::FadeFromBlack, 4000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 7500, 0, 1, 500},        {OverlayKind::FadeFromBlack, 8000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 11500, 0, 1, 500},       {OverlayKind::FadeFromBlack, 12000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 15500, 0, 1, 500},       {OverlayKind::FadeFromBlack, 16000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 20000, 0, 1, 1000},      {OverlayKind::FadeFromBlack, 28000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 33500, 0, 1, 1000},      {OverlayKind::FadeFromBlack, 34500, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 52000, 0, 1, 1000},    {OverlayKind::FlashWhite, 106000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 114000, 0, 1, 1000},      {OverlayKind::FadeFromBlack, 74000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 82000, 0, 1, 1000},      {OverlayKind::FadeToBlack, 119000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 120000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 137000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 138000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 150000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 151000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 159000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 160000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 169000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 170000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 137000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 138000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 184000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 185000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 194000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 195000, 0, 1, 1000},   {OverlayKind::FadeFromBlack, 83000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 21000, 2000, 7, 300},  // 21000 … 33000
    {OverlayKind::FadeToBlack, 94500, 0, 1, 500},       {OverlayKind::FadeFromBlack, 95000, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 170000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 184000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 185000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 59000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 60000, 0, 1, 1000},    {OverlayKind::FadeToBlack, 66000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 67000, 0, 1, 1000},    {OverlayKind::FadeToBlack, 201000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 202000, 0, 1, 1000},   {OverlayKind::FadeToBlack, 204000, 0, 1, 500},
    {OverlayKind::FlashWhite, 174000, 0, 1, 1000},      {OverlayKind::FlashWhite, 178000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 107000, 2000, 48, 300},  // 107000 … 201000
};
inline constexpr int kOverlayCueCount = int(sizeof(kOverlayCues) / sizeof(kOverlayCues[0]));

// ---------------------------------------------------------------------------
// The flash-pair loop: blocks of four quick black dips, drawn after the
// overlay cues. For i = 1 … kDipCount (outer loop) and every block in table
// order (inner loop), with j = kDipStepMs·i:
//   fadeToBlack  (T − (baseMs + j),               kDipFadeOutMs)
//   fadeFromBlack(T − (baseMs + fadeInDelayMs + j), kDipFadeInMs)
// so the dips of a block start at baseMs + 400, + 800, + 1200, + 1600. The
// last block is skipped (with the perspective reset that follows it) while T
// lies inside one of kDipQuietWindows.
struct DipBlock {
  int32_t baseMs;
  int32_t fadeInDelayMs;  // 100: the fade-in follows the fade-out; 0: both start together
  bool skippedWhenQuiet;  // tested against kDipQuietWindows
};

inline constexpr int32_t kDipStepMs = 400;
inline constexpr int32_t kDipCount = 4;
inline constexpr int32_t kDipFadeOutMs = 100;
inline constexpr int32_t kDipFadeInMs = 400;

inline constexpr DipBlock kDipBlocks[] = {
    {18000, 100, false},   // dips 18400 … 19600
    {50000, 100, false},   // dips 50400 … 51600
    {58000, 100, false},   // dips 58400 … 59600
    {72000, 100, false},   // dips 72400 … 73600
    {104000, 100, false},  // dips 104400 … 105600
    {136000, 0, false},    // dips 136400 … 137600
    {168000, 0, true},     // dips 168400 … 169600
};
inline constexpr int kDipBlockCount = int(sizeof(kDipBlocks) / sizeof(kDipBlocks[0]));

// Open windows (start < T < end) in which the last dip block does not run.
inline constexpr TimeWindow kDipQuietWindows[] = {
    {2000, 20000},
    {52000, 60000},
    {74000, 83000},
};

// The first dip of a block (i = 1 … kDipCount) starts here.
constexpr int32_t dipStartMs(const DipBlock &block, int32_t i) { return block.baseMs + kDipStepMs * i; }

// Start of cue k (0 … count − 1) of an overlay series.
constexpr int32_t overlayStartMs(const OverlaySeries &series, int32_t k) {
  return series.startMs + series.stepMs * k;
}

// After this time the timeline asks the window to close (T > kCloseAfterMs).
inline constexpr int32_t kCloseAfterMs = 205000;

}  // namespace show
