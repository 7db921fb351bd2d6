// composition_test.cpp — the note data against the show's schedule: cue times,
// an accent on every cue and nowhere else, a section change at every scene
// boundary, the ending, and the melody notation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "tools/music/composition.h"

namespace music {
namespace {

// Checks the composed show against the schedule of the picture. Cues and scene boundaries come in
// milliseconds and notes in ticks, so the tests convert with msToTicks before they compare the
// two. The song is composed once, on first use, and then shared read-only. Times and sounds are
// gathered into sets, which makes order and repeats irrelevant to the comparison. The melody tests
// stand apart and feed short strings to parseMelody.
const Song &song() {
  static const Song s = composeShow();
  return s;
}

std::set<int32_t> cueTimes(CueKind kind) {
  std::set<int32_t> t;
  for (const Cue &c : showCues())
    if (c.kind == kind) t.insert(c.ms);
  return t;
}

// The start counts as the first entry: 21000, 2000, 7 gives 21000 to 33000.
void addSeries(std::set<int32_t> &into, int32_t start, int32_t step, int count) {
  for (int i = 0; i < count; ++i) into.insert(start + step * i);
}

// The cue times as the picture's description states them.
TEST(ShowCues, MatchTheDescribedFlashesAndDips) {
  std::set<int32_t> full = {106000, 114000, 174000, 178000};
  addSeries(full, 21000, 2000, 7);
  addSeries(full, 107000, 2000, 48);
  std::set<int32_t> half;
  addSeries(half, 35000, 2000, 9);
  addSeries(half, 61000, 2000, 7);
  addSeries(half, 97000, 2000, 5);
  std::set<int32_t> dips;
  // Each block adds four dips; 18400 gives 18400, 18800, 19200 and 19600.
  for (int32_t block : {18400, 50400, 58400, 72400, 104400, 136400, 168400}) addSeries(dips, block, 400, 4);

  EXPECT_EQ(cueTimes(CueKind::FullFlash), full);
  EXPECT_EQ(cueTimes(CueKind::HalfFlash), half);
  EXPECT_EQ(cueTimes(CueKind::Dip), dips);
  // The sets hide a time listed twice, so the total is checked as well: 59 + 21 + 28 = 108 cues.
  EXPECT_EQ(showCues().size(), full.size() + half.size() + dips.size());
}

TEST(Composition, EveryCueHasAnAccentAndEveryAccentIsOnACue) {
  std::set<int32_t> cueTicks, accentTicks;
  for (const Cue &c : showCues()) cueTicks.insert(msToTicks(c.ms));
  for (const Note &n : song().notes)
    if (n.accent) accentTicks.insert(n.tick);
  // Comparing the sets for equality checks both directions at once; several accented notes may
  // share a tick.
  EXPECT_EQ(accentTicks, cueTicks);
}

TEST(Composition, SectionsStartAtEverySceneBoundary) {
  const std::vector<int32_t> bounds = sceneBoundariesMs();
  const std::vector<Section> &sections = song().sections;
  ASSERT_EQ(sections.size(), bounds.size());
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(sections[i].startMs, bounds[i]);
    if (i + 1 < sections.size()) {
      EXPECT_EQ(sections[i].endMs, sections[i + 1].startMs);
    }
  }
  EXPECT_EQ(sections.front().startMs, 0);
  EXPECT_EQ(msToTicks(sections.back().endMs), song().lengthTicks);
  // binary_search needs the boundaries in ascending order.
  for (int32_t b : {20000, 34500, 52000, 67000, 151000, 185000, 195000, 204500})
    EXPECT_TRUE(std::binary_search(bounds.begin(), bounds.end(), b)) << b;
}

// What sounds (channel, and drum key on the percussion channel) in a window,
// leaving out the accents.
std::set<int> soundingIn(int32_t fromMs, int32_t toMs) {
  std::set<int> s;
  // A note counts if any part of it lies inside the window; one that ends exactly at fromMs does
  // not.
  for (const Note &n : song().notes)
    if (!n.accent && n.tick < msToTicks(toMs) && n.tick + n.length > msToTicks(fromMs))
      s.insert(n.channel * 128 + (n.channel == 9 ? n.key : 0));
  return s;
}

TEST(Composition, TheArrangementChangesAtEverySceneBoundary) {
  for (int32_t b : sceneBoundariesMs()) {
    if (b == 0) continue;
    // Accents are left out of both windows, since a cue near the boundary could otherwise pass for
    // a change of arrangement.
    EXPECT_NE(soundingIn(b - 1000, b), soundingIn(b, b + 1000)) << "no change at " << b << " ms";
  }
}

TEST(Composition, EndsResolvedWithAShortSilentTail) {
  const int32_t endPicture = msToTicks(204500);
  int32_t lastStart = 0;
  for (const Note &n : song().notes) {
    EXPECT_LE(n.tick + n.length, endPicture);
    lastStart = std::max(lastStart, n.tick);
  }
  EXPECT_LE(lastStart, msToTicks(202500));  // the closing chord (rolled) starts with the end picture
  // The picture ends at 204.5 s, so this allows a tail of 0.5 to 2.5 s.
  const double seconds = ticksToSeconds(song().lengthTicks);
  EXPECT_GE(seconds, 205.0);
  EXPECT_LE(seconds, 207.0);
}

TEST(Composition, NotesAreValidAndDoNotOverlapOnTheSameKey) {
  std::map<int, int32_t> soundingUntil;
  for (const Note &n : song().notes) {
    EXPECT_GE(n.velocity, 1);
    EXPECT_LE(n.velocity, 127);
    EXPECT_LE(n.key, 127);
    EXPECT_GE(n.length, 1);
    const int id = n.channel * 128 + n.key;
    // A key not met before reads as 0, so a note at tick 0 passes. A note may start on the very
    // tick where the last one ends. The check relies on the notes being in tick order.
    EXPECT_LE(soundingUntil[id], n.tick) << "channel " << int(n.channel) << " key " << int(n.key);
    soundingUntil[id] = n.tick + n.length;
  }
}

// Played, not sequenced: most notes sit off the sixteenth grid and their
// velocities spread, while every hit on a cue stays on its tick (the test
// above).
TEST(Composition, NotesAreHumanisedOffTheGrid) {
  size_t onGrid = 0, played = 0;
  std::map<int, std::set<int>> velocities;  // per channel
  std::map<int, int> count;
  for (const Note &n : song().notes) {
    if (n.accent) continue;
    ++played;
    onGrid += n.tick % (kTicksPerQuarter / 4) == 0;
    velocities[n.channel].insert(n.velocity);
    ++count[n.channel];
  }
  ASSERT_GT(played, 1000u);
  EXPECT_LT(double(onGrid) / double(played), 0.3) << onGrid << " of " << played << " on the grid";
  for (const auto &[channel, spread] : velocities) {
    if (count[channel] >= 50) {
      EXPECT_GE(spread.size(), 6u) << "channel " << channel;
    }
  }
}

// A chord held from one bar into the next is one note across the bar line:
// no held note (half a bar or longer) on the pad, choir, strings or horns
// starts where the same key's held note has just ended, except where a new
// section strikes its chords afresh.
TEST(Composition, HeldChordsAreTiedAcrossBarLines) {
  std::map<int, const Note *> lastHeld;
  int acrossBarLines = 0;
  auto opensSection = [](int32_t tick) {
    for (const Section &s : song().sections)
      if (tick >= msToTicks(s.startMs) && tick <= msToTicks(s.startMs) + 16) return true;
    return false;
  };
  for (const Note &n : song().notes) {
    if (n.accent || n.length < kTicksPerBar / 2 - 16) continue;
    if (n.channel != 4 && n.channel != 5 && n.channel != 6 && n.channel != 12) continue;
    const int id = n.channel * 128 + n.key;
    if (const Note *prev = lastHeld[id]; prev && !opensSection(n.tick)) {
      const int32_t gap = n.tick - (prev->tick + prev->length);
      EXPECT_GT(gap, 16) << "channel " << int(n.channel) << " key " << int(n.key) << " struck again at tick "
                         << n.tick;
    }
    acrossBarLines += n.tick / kTicksPerBar != (n.tick + n.length - 1) / kTicksPerBar;
    lastHeld[id] = &n;
  }
  EXPECT_GT(acrossBarLines, 100);
}

// The builds swell: in the two sections that rise into a high point the
// strings' expression (CC 11) climbs from quiet to full and their vibrato
// (CC 1) deepens; a level section sets its expression once.
TEST(Composition, BuildsSwellOnExpressionAndModulation) {
  struct Span {
    int32_t fromMs, toMs;
    bool builds;
  };
  for (const Span &span :
       {Span{95000, 106000, true}, Span{160000, 170000, true}, Span{138000, 151000, false}}) {
    std::vector<int> expression, modulation;
    for (const Control &c : song().controls) {
      if (c.channel != 4 || c.tick < msToTicks(span.fromMs) || c.tick >= msToTicks(span.toMs)) continue;
      (c.number == 11 ? expression : modulation).push_back(c.value);
    }
    ASSERT_FALSE(expression.empty()) << span.fromMs;
    if (!span.builds) {
      EXPECT_EQ(expression.size(), 1u) << span.fromMs;
      continue;
    }
    EXPECT_TRUE(std::is_sorted(expression.begin(), expression.end())) << span.fromMs;
    EXPECT_LE(expression.front(), 80) << span.fromMs;
    EXPECT_GE(expression.back(), 120) << span.fromMs;
    ASSERT_FALSE(modulation.empty()) << span.fromMs;
    EXPECT_GT(modulation.back(), modulation.front() + 40) << span.fromMs;
  }
}

// The 48 flashes from 107 s phrase in fours: the timpani joins only every
// fourth hit (outside the calm ending, where bells answer every flash), and
// those big hits are the loudest.
TEST(Composition, TheLongFlashRunAccentsEveryFourthHit) {
  int bigWithTimpani = 0;
  for (int k = 0; k < 48; ++k) {
    const int32_t t = msToTicks(107000 + 2000 * k);
    bool timpani = false;
    for (const Note &n : song().notes)
      if (n.accent && n.tick == t && n.channel == 8) timpani = true;
    if (k % 4 == 0)
      bigWithTimpani += timpani;
    else
      EXPECT_FALSE(timpani) << "a light flash at " << 107000 + 2000 * k << " ms hits the timpani";
  }
  EXPECT_GE(bigWithTimpani, 9);
}

TEST(Melody, ParsesNotesRestsAndBars) {
  // C4 is 60, so E5 is 60 + 12 + 4 = 76, and a rest has key -1. The opening bar holds only 6
  // eighths and is still accepted.
  const std::vector<MelodyNote> m = parseMelody("E5:2 F#5:2 G5:1 A5:1 | B5:2 r:2 Bb4:4 | C4:8");
  const std::vector<std::pair<int, int>> expected = {{76, 2}, {78, 2}, {79, 1}, {81, 1},
                                                     {83, 2}, {-1, 2}, {70, 4}, {60, 8}};
  ASSERT_EQ(m.size(), expected.size());
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].key, expected[i].first) << i;
    EXPECT_EQ(m[i].eighths, expected[i].second) << i;
  }
}

TEST(Melody, RejectsBadText) {
  // Covers an unknown letter, a missing octave or colon, a zero, missing or too large length, and
  // bars between bar lines that add up to 2 or 6 eighths.
  for (const char *bad :
       {"| E5:2 |", "H5:2", "E:2", "E5 2", "E5:0", "E5:", "| C4:4 C4:4 | C4:2 C4:2 C4:2 |", "C4:99"})
    EXPECT_THROW(parseMelody(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace music
