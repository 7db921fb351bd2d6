// The flash analyser: per-pixel transitions, their counts over a sliding
// one-second window, and the two area tests.
#include "tools/flash/flash_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace flash {

namespace {

// More than three flashes: more than six transitions. A flashing run: two
// flashes or more in every second (one a second is a pulse, not a sequence).
constexpr int kFailingTransitions = 7;
constexpr int kRunTransitions = 4;

// Changes of relative luminance, where black is 0 and white is 1. The luminance signal accepts a
// change of exactly this size, the red one must exceed kRedDelta.
constexpr float kLuminanceDelta = 0.1f;
constexpr float kDarkBelow = 0.8f;
constexpr float kRedDelta = 20.0f;

// Decodes 8-bit sRGB values to linear light. A table of 256 entries spares a std::pow for each
// channel of each pixel in addFrame.
const std::array<float, 256> kLinear = [] {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const double c = i / 255.0;
    table[static_cast<size_t>(i)] =
        static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return table;
}();

bool wholePicture(Rule rule) { return rule == Rule::Bt1702General || rule == Rule::Bt1702Red; }
bool general(Rule rule) { return rule == Rule::WcagGeneral || rule == Rule::Bt1702General; }

}  // namespace

const char *ruleName(Rule rule) {
  switch (rule) {
    case Rule::WcagGeneral: return "WCAG 2.3.1 general flash";
    case Rule::WcagRed: return "WCAG 2.3.1 red flash";
    case Rule::Bt1702General: return "BT.1702 general flash";
    case Rule::Bt1702Red: return "BT.1702 red flash";
  }
  return "";
}

float relativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
  return 0.2126f * kLinear[r] + 0.7152f * kLinear[g] + 0.0722f * kLinear[b];
}

// The scale runs to 320 for pure linear red: (0.9, 0.05, 0.05) gives 0.8 * 320 = 256. A colour
// whose red is under four fifths of the sum gives 0, so the measure drops from at least 192 * sum
// straight to 0 at that limit.
float linearRedMeasure(float r, float g, float b) {
  const float sum = r + g + b;
  return sum > 0 && r >= 0.8f * sum ? (r - g - b) * 320.0f : 0.0f;
}

float redMeasure(uint8_t r, uint8_t g, uint8_t b) {
  return linearRedMeasure(kLinear[r], kLinear[g], kLinear[b]);
}

// Keeps the extremes since the last transition and resets both to the value that completes one.
// With delta 0.1, the values 0.2, 0.25, 0.31 give a rise at 0.31; going on to 0.5 only lifts
// `high`, and 0.39 then is a fall. After a rise only a fall can follow, and the reverse, so a long
// climb counts once.
int trackTransition(Tracker &t, float value, float delta, bool strict, float darkBelow) {
  t.low = std::min(t.low, value);
  t.high = std::max(t.high, value);
  // With darkBelow 0.8, going from 0.95 to 0.82 is no fall yet, but `high` stays 0.95, so a
  // further drop to 0.75 still completes it.
  auto enough = [&](float change) { return strict ? change > delta : change >= delta; };
  // A fall ends dark where it ends; a rise starts dark where it starts.
  if (t.direction != -1 && enough(t.high - value) && value < darkBelow) {
    t = {value, value, -1};
    return -1;
  }
  if (t.direction != 1 && enough(value - t.low) && t.low < darkBelow) {
    t = {value, value, 1};
    return 1;
  }
  return 0;
}

// Rounds to the nearest millisecond by adding half of the divisor: at 60 fps frame 1 is 2060 / 120
// = 17. Working from k each time keeps rounding errors from adding up over a long film.
int64_t frameTimeMs(int64_t fromMs, int64_t k, int fps) {
  return fromMs + (2 * k * 1000 + fps) / (2 * static_cast<int64_t>(fps));
}

// A tenth of a second is rounded to whole frames, at least one: 25 fps gives 3, 60 gives 6, 4
// gives 1.
FlashAnalyser::FlashAnalyser(const FlashSettings &settings)
    : settings_(settings),
      concurrentFrames_(std::max(1, (settings.fps + 5) / 10)),
      light_(kCells * 3),
      cellScale_(kCells, 0.0f),
      cellColumn_(static_cast<size_t>(settings.width)) {
  // A lastFrame of -1 marks a cell that has had no transition; tabulateRecent tests for it.
  for (Signal *signal : {&luminance_, &red_}) {
    signal->trackers.resize(kCells);
    signal->lastFrame.assign(kCells, -1);
    signal->lastDirection.assign(kCells, 0);
  }
  for (int x = 0; x < settings.width; ++x)
    cellColumn_[static_cast<size_t>(x)] = x * kGridWidth / settings.width;
  // Cells can hold unequal numbers of pixels when the picture's size is no multiple of the grid's,
  // so each needs its own divisor. A cell without pixels keeps scale 0 and stays black.
  std::vector<int> pixels(kCells, 0);
  for (int y = 0; y < settings.height; ++y)
    for (int x = 0; x < settings.width; ++x)
      ++pixels[static_cast<size_t>(y * kGridHeight / settings.height * kGridWidth +
                                   cellColumn_[static_cast<size_t>(x)])];
  for (int i = 0; i < kCells; ++i)
    if (pixels[static_cast<size_t>(i)] > 0)
      cellScale_[static_cast<size_t>(i)] = 1.0f / static_cast<float>(pixels[static_cast<size_t>(i)]);
  for (int r = 0; r < kRuleCount; ++r) {
    std::vector<Area> &areas = rules_[r].areas;
    if (wholePicture(static_cast<Rule>(r))) {
      areas.push_back({0, 0, kGridWidth, kGridHeight, 0, {}});
      continue;
    }
    // The field is tried at every grid position where it fits whole, one cell apart, and each
    // position keeps its own transition history.
    for (int y = 0; y + kFieldHeight <= kGridHeight; ++y)
      for (int x = 0; x + kFieldWidth <= kGridWidth; ++x)
        areas.push_back({x, y, kFieldWidth, kFieldHeight, 0, {}});
  }
}

void FlashAnalyser::follow(Signal &signal, int cell, float value, float delta, bool strict, float darkBelow) {
  const size_t i = static_cast<size_t>(cell);
  // The first frame only sets the starting level. Without this, the step from a tracker's initial
  // state to the first picture could count as a transition.
  if (frame_ == 0) {
    signal.trackers[i] = {value, value, 0};
    return;
  }
  const int direction = trackTransition(signal.trackers[i], value, delta, strict, darkBelow);
  if (direction == 0) return;
  signal.lastFrame[i] = frame_;
  signal.lastDirection[i] = static_cast<int8_t>(direction);
}

// Frames must come in time order, since their index is the clock. Rows are read without padding,
// and each pixel starts with red, green, blue; further bytes are skipped.
void FlashAnalyser::addFrame(const uint8_t *pixels, int bytesPerPixel) {
  ++frame_;
  // Each cell's light: the mean of its pixels' linear red, green and blue.
  std::fill(light_.begin(), light_.end(), 0.0f);
  const int w = settings_.width, h = settings_.height;
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel);
  for (int y = 0; y < h; ++y) {
    float *row = light_.data() + static_cast<size_t>(y * kGridHeight / h) * kGridWidth * 3;
    const uint8_t *p = pixels + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < w; ++x, p += bytesPerPixel) {
      float *cell = row + static_cast<size_t>(cellColumn_[static_cast<size_t>(x)]) * 3;
      cell[0] += kLinear[p[0]];
      cell[1] += kLinear[p[1]];
      cell[2] += kLinear[p[2]];
    }
  }
  // Red transitions have no darkness condition; every finite value is below infinity.
  constexpr float kNoDarkLimit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < kCells; ++i) {
    const float scale = cellScale_[static_cast<size_t>(i)];
    const float *cell = light_.data() + static_cast<size_t>(i) * 3;
    const float r = cell[0] * scale, g = cell[1] * scale, b = cell[2] * scale;
    follow(luminance_, i, 0.2126f * r + 0.7152f * g + 0.0722f * b, kLuminanceDelta, false, kDarkBelow);
    // Saturation is judged on the cell's mean colour, not per pixel: half pure red and half white
    // averages (1, 0.5, 0.5), which measures 0.
    follow(red_, i, linearRedMeasure(r, g, b), kRedDelta, true, kNoDarkLimit);
  }
  done_.frames = frame_ + 1;
  if (frame_ > 0) judgeWindow();
}

// The summed-area tables of the cells that rose and of those that fell
// within the last tenth of a second.
void FlashAnalyser::tabulateRecent(Signal &signal) const {
  // One extra row and column of zeros lets countTransitions sum areas at the top and left edges
  // without special cases.
  constexpr size_t kStride = kGridWidth + 1;
  signal.rises.assign(kStride * (kGridHeight + 1), 0);
  signal.falls.assign(kStride * (kGridHeight + 1), 0);
  for (int y = 0; y < kGridHeight; ++y) {
    uint32_t rising = 0, falling = 0;
    for (int x = 0; x < kGridWidth; ++x) {
      const size_t i = static_cast<size_t>(y * kGridWidth + x);
      const bool recent = signal.lastFrame[i] >= 0 && frame_ - signal.lastFrame[i] < concurrentFrames_;
      rising += recent && signal.lastDirection[i] > 0;
      falling += recent && signal.lastDirection[i] < 0;
      const size_t at = static_cast<size_t>(y + 1) * kStride + static_cast<size_t>(x + 1);
      // `rising` is the count in this row so far; adding the entry above gives the count of the
      // whole rectangle from the top left corner.
      signal.rises[at] = signal.rises[at - kStride] + rising;
      signal.falls[at] = signal.falls[at - kStride] + falling;
    }
  }
}

// The area's transition at this frame, if the cells that changed at once one
// way outnumber those that changed the other by more than a quarter of it,
// the other way from its last one; then its transitions within the window.
int FlashAnalyser::countTransitions(const Signal &signal, Area &area) const {
  constexpr size_t kStride = kGridWidth + 1;
  auto sum = [&](const std::vector<uint32_t> &t) {
    auto at = [&](int x, int y) {
      return int64_t{t[static_cast<size_t>(y) * kStride + static_cast<size_t>(x)]};
    };
    // Signed 64-bit values keep these subtractions, and rising minus falling below, from wrapping
    // round.
    return at(area.x + area.width, area.y + area.height) - at(area.x, area.y + area.height) -
           at(area.x + area.width, area.y) + at(area.x, area.y);
  };
  const int64_t cells = int64_t{area.width} * area.height;
  const int64_t rising = sum(signal.rises), falling = sum(signal.falls);
  int8_t direction = 0;
  // In an area of 100 cells a lead of 26 counts (104 > 100) and 25 does not. Cells stay recent for
  // several frames, so the same change can pass this test repeatedly; the direction check counts
  // it once.
  if (area.direction != 1 && (rising - falling) * 4 > cells)
    direction = 1;
  else if (area.direction != -1 && (falling - rising) * 4 > cells)
    direction = -1;
  if (direction != 0) {
    area.direction = direction;
    area.transitions.push_back(frame_);
  }
  // Transitions at frames after frame - fps lie within the second up to this frame.
  const auto first = std::find_if(area.transitions.begin(), area.transitions.end(),
                                  [&](int64_t f) { return f > frame_ - settings_.fps; });
  // Frames are appended in ascending order, so the expired ones are all at the front. At 60 fps,
  // frame 100 keeps 41 to 100.
  area.transitions.erase(area.transitions.begin(), first);
  return static_cast<int>(area.transitions.size());
}

void FlashAnalyser::closeFailure(Rule rule, const RuleState &state, FlashResult &into) const {
  const int fps = settings_.fps;
  // failingSince is the frame that ends the first failing window, so the stretch starts one second
  // earlier, but not before frame 0. The caller resets the state.
  const int64_t from = frameTimeMs(settings_.fromMs, std::max<int64_t>(0, state.failingSince - fps), fps);
  into.failures.push_back(
      {rule, from, frameTimeMs(settings_.fromMs, state.lastFailing, fps), state.windows, state.transitions});
}

void FlashAnalyser::closeRun(Rule rule, int64_t since, int64_t lastFrame,
                             std::vector<FlashingRun> &into) const {
  const int fps = settings_.fps;
  const int64_t from = frameTimeMs(settings_.fromMs, std::max<int64_t>(0, since - fps), fps);
  const int64_t to = frameTimeMs(settings_.fromMs, lastFrame, fps);
  if (to - from > kLongRunMs) into.push_back({rule, from, to});
}

// The window of the second up to this frame, against every rule.
void FlashAnalyser::judgeWindow() {
  tabulateRecent(luminance_);
  tabulateRecent(red_);
  for (int r = 0; r < kRuleCount; ++r) {
    const Rule rule = static_cast<Rule>(r);
    const Signal &signal = general(rule) ? luminance_ : red_;
    RuleState &state = rules_[r];
    int most = 0;
    for (Area &area : state.areas) {
      // Has to run for every area on every frame, whatever the maximum already is, because it also
      // updates the area's direction and drops old transitions.
      const int transitions = countTransitions(signal, area);
      most = std::max(most, transitions);
      // An area's run goes on while its every window holds two flashes.
      const bool flashing = transitions >= kRunTransitions;
      if (flashing && area.runSince < 0) {
        area.runSince = frame_;
      } else if (!flashing && area.runSince >= 0) {
        closeRun(rule, area.runSince, frame_ - 1, state.runs);
        area.runSince = -1;
      }
    }
    // Strictly greater, so the time kept is that of the first window to reach the maximum.
    if (most > done_.mostTransitions[r]) {
      done_.mostTransitions[r] = most;
      done_.mostTransitionsAtMs[r] = frameTimeMs(settings_.fromMs, frame_, settings_.fps);
    }
    if (most < kFailingTransitions) continue;
    // A failing window that overlaps the stretch's last one joins it.
    if (state.failingSince >= 0 && frame_ - settings_.fps > state.lastFailing) {
      // At 60 fps with the last failure at frame 100, frame 160 still joins the stretch and 161
      // opens a new one.
      closeFailure(rule, state, done_);
      state.failingSince = -1;
    }
    if (state.failingSince < 0) {
      state.failingSince = frame_;
      state.windows = 0;
      state.transitions = 0;
    }
    state.lastFailing = frame_;
    ++state.windows;
    ++done_.failingWindows[r];
    done_.windows.push_back(
        {rule, frameTimeMs(settings_.fromMs, std::max<int64_t>(0, frame_ - settings_.fps), settings_.fps),
         frameTimeMs(settings_.fromMs, frame_, settings_.fps), most});
    state.transitions = std::max(state.transitions, most);
  }
}

// Closes open stretches and runs in copies only, so it can be called between frames and the
// analysis can go on.
FlashResult FlashAnalyser::result() const {
  FlashResult result = done_;
  for (int r = 0; r < kRuleCount; ++r) {
    const Rule rule = static_cast<Rule>(r);
    const RuleState &state = rules_[r];
    if (state.failingSince >= 0) closeFailure(rule, state, result);
    // The long runs of all its areas, those that overlap as one.
    std::vector<FlashingRun> runs = state.runs;
    for (const Area &area : state.areas)
      if (area.runSince >= 0) closeRun(rule, area.runSince, frame_, runs);
    // The merge compares each run only with the last one kept, so it needs them by start time.
    // Runs of 0 to 6000 and 5000 to 9000 become 0 to 9000.
    std::sort(runs.begin(), runs.end(),
              [](const FlashingRun &a, const FlashingRun &b) { return a.fromMs < b.fromMs; });
    for (const FlashingRun &run : runs) {
      FlashingRun *last =
          result.longRuns.empty() || result.longRuns.back().rule != rule ? nullptr : &result.longRuns.back();
      if (last && run.fromMs <= last->toMs)
        last->toMs = std::max(last->toMs, run.toMs);
      else
        result.longRuns.push_back(run);
    }
  }
  // A stable sort groups the entries by rule and keeps their time order within each.
  std::stable_sort(result.failures.begin(), result.failures.end(),
                   [](const FailingStretch &a, const FailingStretch &b) { return a.rule < b.rule; });
  std::stable_sort(result.windows.begin(), result.windows.end(),
                   [](const FailingWindow &a, const FailingWindow &b) { return a.rule < b.rule; });
  return result;
}

}  // namespace flash
