// The flash analyser: a sequence of frames at a fixed rate measured against
// the rules for flashing pictures. Plain arithmetic, no GL
// and no files; the tool (flashcheck) hands it the show's frames or a
// video's, and its tests hand it synthetic clips.
//
//   FlashAnalyser analyser({320, 240, 60, 0});
//   for (each frame) analyser.addFrame(pixels, 4);   // RGBA or RGB, 8-bit sRGB
//   const FlashResult result = analyser.result();
//
// The picture is measured on a grid of cells (kGridWidth x kGridHeight,
// whatever its size, so areas are fractions of the picture): a cell's light
// is the mean of its pixels' linear light. Each cell's relative luminance
// (sRGB made linear, Rec. 709 weights) and red measure ((R - G - B) * 320 of
// the linear values where R / (R + G + B) is at least 0.8, else 0) are
// followed frame by frame. A cell's transition is a change from its last
// extreme opposite to its previous transition: in luminance at least 0.1
// with the darker state below 0.8 (on a display of 200 cd/m2 peak: 20 cd/m2
// with the darker state below 160 cd/m2, the broadcast thresholds); in red
// more than 20. An area makes a transition when the cells that made one in
// the same direction within the last tenth of a second (concurrently)
// outnumber those that made one the other way by more than a quarter of it,
// opposite to the area's previous transition; a flash is a pair of them. A
// one-second window (one ends at each frame) fails a rule when an area of the
// rule makes more than three flashes (more than six transitions) in it:
//
//   WCAG 2.3.1 general, red   every rectangle a third of the picture wide
//                             and high (341 x 256 at 1024 x 768, about a 10
//                             degree field), at every cell
//   BT.1702 general, red      the whole picture
//
// A pattern that moves (caustics, a turning tunnel) brightens some cells
// while it darkens as many others: only a quarter of an area changing one
// way at once counts. A flashing run goes on while every one-second window
// holds two flashes or more (four transitions) of the same area: one flash a
// second is a pulse, not a sequence.
#pragma once

#include <cstdint>
#include <vector>

namespace flash {

enum class Rule { WcagGeneral, WcagRed, Bt1702General, Bt1702Red };
inline constexpr int kRuleCount = 4;
// "WCAG 2.3.1 general flash", "BT.1702 red flash", ...
const char *ruleName(Rule rule);

// Failing windows that overlap: from the start of the first to the end of the last.
struct FailingStretch {
  Rule rule;
  int64_t fromMs, toMs;
  int64_t windows;  // the one-second windows in it that fail (one ends at each frame)
  int transitions;  // the most transitions one area of the rule made within one second
};

// One failing one-second window: its start and end, and the most
// transitions one area of the rule made in it.
struct FailingWindow {
  Rule rule;
  int64_t fromMs, toMs;
  int transitions;
};

struct FlashingRun {
  Rule rule;
  int64_t fromMs, toMs;
};

struct FlashResult {
  int64_t frames = 0;
  int64_t failingWindows[kRuleCount] = {};
  // The most transitions one area of each rule made within one second, and
  // the end of the first window that held them.
  int mostTransitions[kRuleCount] = {};
  int64_t mostTransitionsAtMs[kRuleCount] = {};
  std::vector<FailingStretch> failures;  // by rule, then time
  std::vector<FailingWindow> windows;    // every failing window, by rule, then time
  std::vector<FlashingRun> longRuns;     // longer than kLongRunMs, by rule, then time
  bool passes() const { return failures.empty() && longRuns.empty(); }
};

inline constexpr int64_t kLongRunMs = 5000;

// The picture's size must be at least the grid's (a pixel for every cell).
struct FlashSettings {
  int width = 0;
  int height = 0;
  int fps = 60;
  int64_t fromMs = 0;  // the time of the first frame
};

// One cell's extremes since its last transition and that transition's direction.
struct Tracker {
  float low = 0, high = 0;
  int8_t direction = 0;  // +1 after a rise, -1 after a fall, 0 before the first
};
// The next value of a cell: +1 for a rising transition, -1 for a falling
// one, 0 for none. `delta` is the least change (more than it where `strict`),
// `darkBelow` what the darker state must stay under.
int trackTransition(Tracker &tracker, float value, float delta, bool strict, float darkBelow);

// An sRGB colour's relative luminance (0 to 1) and red measure; the red
// measure of linear values.
float relativeLuminance(uint8_t r, uint8_t g, uint8_t b);
float redMeasure(uint8_t r, uint8_t g, uint8_t b);
float linearRedMeasure(float r, float g, float b);

// The grid the picture is measured on, whatever its size: a cell's light is
// the mean of its pixels', so a fine pattern that moves while its cells stay
// as bright is no flash, and the areas are fractions of the picture. The
// field of WCAG's area is a third of the grid each way.
inline constexpr int kGridWidth = 48;
inline constexpr int kGridHeight = 36;
inline constexpr int kCells = kGridWidth * kGridHeight;
inline constexpr int kFieldWidth = kGridWidth / 3;
inline constexpr int kFieldHeight = kGridHeight / 3;

// The time of frame k: from + round(k * 1000 / fps).
int64_t frameTimeMs(int64_t fromMs, int64_t k, int fps);

class FlashAnalyser {
 public:
  explicit FlashAnalyser(const FlashSettings &settings);
  // One frame of width x height pixels of `bytesPerPixel` bytes, red, green
  // and blue first; the order of the rows does not matter.
  void addFrame(const uint8_t *pixels, int bytesPerPixel);
  // The measure so far; a run still going at the last frame counts to there.
  FlashResult result() const;

 private:
  // Luminance and red: the two measures the rules read, cell by cell.
  struct Signal {
    std::vector<Tracker> trackers;
    std::vector<int64_t> lastFrame;      // each cell's last transition
    std::vector<int8_t> lastDirection;   // and its direction
    std::vector<uint32_t> rises, falls;  // summed-area tables of the recent ones
  };
  // One area of a rule: its cells, its last transition and the frames of its
  // transitions within the window.
  struct Area {
    int x, y, width, height;
    int8_t direction = 0;
    std::vector<int64_t> transitions;
    int64_t runSince = -1;  // the first frame of its flashing run
  };
  // A rule's areas, its failing stretch so far (the failing windows that
  // overlap) and its long runs.
  struct RuleState {
    std::vector<Area> areas;
    int64_t failingSince = -1, lastFailing = -1;
    int transitions = 0;
    int64_t windows = 0;
    std::vector<FlashingRun> runs;
  };

  void follow(Signal &signal, int cell, float value, float delta, bool strict, float darkBelow);
  void tabulateRecent(Signal &signal) const;
  int countTransitions(const Signal &signal, Area &area) const;
  void judgeWindow();
  void closeFailure(Rule rule, const RuleState &state, FlashResult &into) const;
  void closeRun(Rule rule, int64_t since, int64_t lastFrame, std::vector<FlashingRun> &into) const;

  FlashSettings settings_;
  int concurrentFrames_;
  std::vector<float> light_;      // each cell's summed linear red, green, blue
  std::vector<float> cellScale_;  // 1 / the pixels of each cell
  std::vector<int> cellColumn_;   // each column's cell
  int64_t frame_ = -1;
  Signal luminance_, red_;
  RuleState rules_[kRuleCount];
  FlashResult done_;
};

}  // namespace flash
