// show_schedule.h — the show's fixed schedule as constexpr data: the scene
// windows in table order, the overlay cues in call order (fades and white
// flashes, series written as start + step·i) and the flash-pair loop (blocks of
// four quick black dips). The timeline draws from these tables and the music
// tool cuts its accents and sections to them, so both stay in step.
// Header-only, no dependencies beyond <cstdint>; all times are milliseconds of
// `demoTime`.
#pragma once

#include <cstdint>

namespace show {

// ---------------------------------------------------------------------------
// Scene windows, in the order the timeline tests and draws them. A window is
// open on both ends (start < T < end) except the first, which is closed at the
// top (0 < T <= 2000). Rows 4 and 5, 6 and 7, 10 and 11 are separate windows
// even where they coincide or touch.
struct SceneWindow {
    int32_t startMs;
    int32_t endMs;
    bool endInclusive;  // true only for the loading picture: T <= endMs
    const char* calls;  // the scene operations the window runs, in order
};

inline constexpr SceneWindow kSceneWindows[] = {
    {0, 2000, true, "loadingScreen"},
    {2000, 20000, false, "starLatticeScene"},
    {20000, 34500, false, "causticTunnelScene"},
    {34500, 52000, false, "snowSheetsIntroScene"},
    {34500, 52000, false, "snowflakeRingScene"},
    {52000, 60000, false, "firTreeScene"},
    {60000, 67000, false, "firTreeScene"},
    {67000, 74000, false, "sparkStreamScene, causticSheetsScene"},
    {74000, 83000, false, "litMeshScene"},
    {83000, 95000, false, "furFlakesScene, firSheetsScene"},
    {95000, 106000, false, "furFlakesScene, firSheetsScene"},
    {106000, 120000, false, "sparkPatchesScene"},
    {120000, 138000, false, "snowTunnelScene, orbitingMeshesScene, snowSheetsScene, furFlakesScene"},
    {138000, 151000, false, "fogLayersScene, glowSheetsScene"},
    {151000, 160000, false, "bumpMeshScene"},
    {160000, 170000, false, "firBackdropScene, snowflakeGridScene, starSpinScene, glintFlakesScene"},
    {170000, 185000, false, "firTunnelScene, furSnowScene"},
    {185000, 195000, false, "corridorScene"},
    {195000, 202000, false, "greetingsScene"},
    {202000, 204500, false, "endPicture"},
};
inline constexpr int kSceneWindowCount = int(sizeof(kSceneWindows) / sizeof(kSceneWindows[0]));

// Whether the window's scenes run at time T.
constexpr bool windowShows(const SceneWindow& w, int64_t T) {
    return T > w.startMs && (w.endInclusive ? T <= w.endMs : T < w.endMs);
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
    {OverlayKind::FadeToBlack, 1700, 0, 1, 300},
    {OverlayKind::FadeFromBlack, 2000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 3500, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 4000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 7500, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 8000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 11500, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 12000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 15500, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 16000, 0, 1, 500},
    {OverlayKind::FadeToBlack, 20000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 28000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 33500, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 34500, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 52000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 106000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 114000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 74000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 82000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 119000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 120000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 137000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 138000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 150000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 151000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 159000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 160000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 169000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 170000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 137000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 138000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 184000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 185000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 194000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 195000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 83000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 21000, 2000, 7, 300},  // 21000 … 33000
    {OverlayKind::FadeToBlack, 94500, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 95000, 0, 1, 500},
    {OverlayKind::FadeFromBlack, 170000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 184000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 185000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 59000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 60000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 66000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 67000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 201000, 0, 1, 1000},
    {OverlayKind::FadeFromBlack, 202000, 0, 1, 1000},
    {OverlayKind::FadeToBlack, 204000, 0, 1, 500},
    {OverlayKind::FlashWhite, 174000, 0, 1, 1000},
    {OverlayKind::FlashWhite, 178000, 0, 1, 1000},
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
    int32_t fadeInDelayMs;   // 100: the fade-in follows the fade-out; 0: both start together
    bool skippedWhenQuiet;   // tested against kDipQuietWindows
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
struct TimeWindow {
    int32_t startMs;
    int32_t endMs;
};
inline constexpr TimeWindow kDipQuietWindows[] = {
    {2000, 20000},
    {52000, 60000},
    {74000, 83000},
};

// The first dip of a block (i = 1 … kDipCount) starts here.
constexpr int32_t dipStartMs(const DipBlock& block, int32_t i) {
    return block.baseMs + kDipStepMs * i;
}

// Start of cue k (0 … count − 1) of an overlay series.
constexpr int32_t overlayStartMs(const OverlaySeries& series, int32_t k) {
    return series.startMs + series.stepMs * k;
}

// After this time the timeline asks the window to close (T > kCloseAfterMs).
inline constexpr int32_t kCloseAfterMs = 205000;

}  // namespace show
