// composition.cpp — the winter piece, written as note data: a harmony of one
// chord a bar, the two themes as melody lines, a table of section styles (one
// per span between scene boundaries) that says which parts play, and the hits
// cut to the picture's flashes and dips. Needs demo/show_schedule.h.
#include "tools/music/composition.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "demo/show_schedule.h"

namespace music {

namespace {

// --- Instruments -----------------------------------------------------------

enum Channel : uint8_t {
  kCelesta = 0,
  kGlock = 1,
  kMusicBox = 2,
  kPiano = 3,
  kStrings = 4,
  kChoir = 5,
  kPad = 6,
  kBass = 7,
  kTimpani = 8,
  kDrums = 9,
  kPizz = 10,
  kBells = 11,
  kHorns = 12,
  kHarp = 13,
  kViolins = 14,
};

// channel, bank, GM program, volume, pan, reverb send, chorus send, name
const ChannelSetup kChannelSetups[] = {
    {kCelesta, 0, 8, 110, 56, 70, 30, "Celesta"},     {kGlock, 0, 9, 82, 76, 75, 10, "Glockenspiel"},
    {kMusicBox, 0, 10, 105, 64, 85, 40, "Music box"}, {kPiano, 0, 0, 100, 58, 60, 0, "Piano"},
    {kStrings, 0, 48, 92, 72, 80, 30, "Strings"},     {kChoir, 0, 52, 84, 52, 90, 40, "Choir"},
    {kPad, 0, 89, 80, 64, 80, 70, "Warm pad"},        {kBass, 0, 32, 108, 64, 25, 0, "Bass"},
    {kTimpani, 0, 47, 100, 64, 60, 0, "Timpani"},     {kDrums, 128, 0, 96, 64, 45, 0, "Drums"},
    {kPizz, 0, 45, 88, 44, 60, 0, "Pizzicato"},       {kBells, 0, 14, 78, 84, 85, 0, "Tubular bells"},
    {kHorns, 0, 60, 84, 70, 70, 0, "Horns"},          {kHarp, 0, 46, 92, 84, 70, 10, "Harp"},
    {kViolins, 0, 48, 90, 40, 75, 20, "Violins"},
};

// General MIDI percussion keys.
enum DrumKey : uint8_t {
  kKick = 36,
  kSideStick = 37,
  kSnare = 38,
  kClosedHat = 42,
  kLowTom = 45,
  kOpenHat = 46,
  kLowMidTom = 47,
  kHighMidTom = 48,
  kCrash = 49,
  kHighTom = 50,
  kRide = 51,
  kRideBell = 53,
  kSplash = 55,
  kCrash2 = 57,
  kOpenTriangle = 81,
};

// --- Harmony: one chord a bar ----------------------------------------------

// 103 bars of 2000 ms; the comments give the section each group sits in.
const char *const kHarmony[] = {
    "Em",                                               // 0      frost
    "Em", "Em", "C",  "C", "G",  "G", "D",  "D", "B",   // 1-9    starlight
    "Em", "C",  "G",  "D", "Em", "C", "Am", "B",        // 10-17  tunnel drive
    "Em", "C",  "G",  "D", "Em", "C", "Am", "B",        // 18-25  theme
    "G",  "D",  "Em", "C", "G",  "D", "C",  "D",        // 26-33  fir canopy
    "Em", "C",  "B",                                    // 34-36  sparks
    "Em", "C",  "G",  "D", "D",                         // 37-41  ship
    "G",  "D",  "Em", "C", "G",  "D",                   // 42-47  flakes
    "Em", "C",  "Am", "B", "B",                         // 48-52  flakes rising
    "Em", "C",  "G",  "D", "Em", "C", "B",              // 53-59  spark drive
    "Em", "C",  "G",  "D", "Em", "C", "Am", "B", "Em",  // 60-68  theme, snow tunnel
    "G",  "D",  "Em", "C", "G",  "D", "C",              // 69-75  fog
    "Am", "Em", "F",  "B",                              // 76-79  dark
    "C",  "D",  "Em", "C", "B",                         // 80-84  fir field rising
    "Em", "C",  "G",  "D", "Em", "C", "Am", "B",        // 85-92  theme, fir tunnel
    "Em", "C",  "G",  "D",                              // 93-96  corridor
    "Em", "C",  "Am", "B",                              // 97-100 greetings
    "Em", "Em",                                         // 101-102 ending and tail
};
constexpr int kBarCount = int(sizeof(kHarmony) / sizeof(kHarmony[0]));
constexpr int32_t kLengthMs = kBarCount * 2000;

struct Chord {
  int root;  // pitch class
  bool minor;
};

Chord parseChord(const char *name) {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A … G
  if (name[0] < 'A' || name[0] > 'G') throw std::invalid_argument(std::string("bad chord ") + name);
  int root = kLetters[name[0] - 'A'];
  const char *p = name + 1;
  if (*p == '#') {
    root += 1;
    ++p;
  } else if (*p == 'b') {
    root += 11;
    ++p;
  }
  bool minor = false;
  if (*p == 'm') {
    minor = true;
    ++p;
  }
  if (*p != '\0') throw std::invalid_argument(std::string("bad chord ") + name);
  return {root % 12, minor};
}

// Chord tones (root, third, fifth) from lo up to below hi, ascending.
std::vector<int> chordKeys(const Chord &c, int lo, int hi) {
  const int tones[3] = {c.root, (c.root + (c.minor ? 3 : 4)) % 12, (c.root + 7) % 12};
  std::vector<int> keys;
  for (int k = lo; k < hi; ++k)
    for (int t : tones)
      if (k % 12 == t) keys.push_back(k);
  return keys;
}

int rootKey(const Chord &c, int lo) { return lo + ((c.root - lo) % 12 + 12) % 12; }

// --- Melodies ---------------------------------------------------------------

// The main theme (over Em C G D Em C Am B), with its three-beat pickup.
const char *const kThemePickup = "F#5:2 D#5:1 E5:1 F#5:1 A5:1 |";
const char *const kThemeA[8] = {
    "B5:2 G5:1 E5:1 B5:2 A5:1 G5:1 |", "A5:2 G5:1 E5:1 G5:4 |",
    "D6:2 B5:1 G5:1 D6:2 C6:1 B5:1 |", "C6:2 B5:1 A5:1 F#5:4 |",
    "B5:2 G5:1 E5:1 B5:2 A5:1 G5:1 |", "E6:3 D6:1 C6:2 B5:1 A5:1 |",
    "C6:2 B5:1 A5:1 E5:2 A5:2 |",      "F#5:3 D#5:1 B4:4 |",
};
// The second theme (over G D Em C G D C D), slower and wider.
const char *const kThemeB[8] = {
    "D5:4 G5:2 B5:2 |", "A5:6 F#5:2 |", "G5:2 E5:2 B5:2 G5:2 |", "E5:8 |",
    "D5:4 G5:2 B5:2 |", "D6:6 C6:2 |",  "B5:2 A5:2 G5:2 E5:2 |", "F#5:8 |",
};

std::string joinBars(const char *const *bars, int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += bars[i], s += ' ';
  return s;
}

std::string themeA(int from, int to) { return joinBars(kThemeA, from, to); }
std::string themeB(int from, int to) { return joinBars(kThemeB, from, to); }
std::string themeWithPickup() { return std::string(kThemePickup) + " " + themeA(0, 8); }

struct Voice {
  uint8_t channel;
  int transpose;  // semitones
  int velocity;
};

struct MelodyPlacement {
  int bar;
  int eighthOffset;  // where the line starts inside the bar
  std::string line;
  int stretch;  // 2 plays the line at half speed
  std::vector<Voice> voices;
};

std::vector<MelodyPlacement> melodyPlan() {
  return {
      // starlight: the theme's first half in augmentation on the music box
      {1, 0, themeA(0, 4), 2, {{kMusicBox, 0, 80}}},
      {9, 0, themeA(7, 8), 1, {{kMusicBox, 0, 72}}},
      // the theme in full from 34.5 s, pickup on the scene change
      {17, 2, themeWithPickup(), 1, {{kCelesta, 0, 96}, {kGlock, 0, 50}}},
      // fir canopy: the second theme on the piano alone, then with strings
      {26, 0, themeB(0, 8), 1, {{kPiano, 0, 74}}},
      // ship: the theme's first half on violins and horns
      {37, 0, themeA(0, 4) + " F#5:2 A5:2", 1, {{kViolins, 0, 82}, {kHorns, -12, 70}}},
      // flakes: the second theme on music box and glockenspiel
      {42, 0, themeB(0, 5) + " D6:4", 1, {{kMusicBox, 0, 78}, {kGlock, 0, 48}}},
      {48, 0, themeA(4, 8), 1, {{kCelesta, 0, 86}}},
      // the theme again under the snow tunnel
      {59, 2, themeWithPickup(), 1, {{kCelesta, 0, 100}, {kGlock, 0, 58}, {kViolins, -12, 66}}},
      // fog: the second theme, quietly
      {69, 0, themeB(0, 6) + " B5:2 A5:2", 1, {{kCelesta, 0, 76}}},
      // the last high point under the fir tunnel, the violins an octave
      // above their earlier statements and the horns taking the line
      {84,
       2,
       themeWithPickup(),
       1,
       {{kCelesta, 0, 106}, {kGlock, 0, 66}, {kViolins, 12, 84}, {kHorns, 0, 78}, {kStrings, -12, 70}}},
      // corridor and greetings: the theme winds down to its close
      {93, 0, themeA(0, 4) + " B4:2 G4:1 E4:1", 1, {{kPiano, -12, 70}}},
      {98, 0, themeA(5, 8), 1, {{kCelesta, 0, 72}}},
  };
}

// --- Section styles -----------------------------------------------------------

enum Layer : uint32_t {
  kPadLayer = 1u << 0,
  kChoirLayer = 1u << 1,
  kStringChords = 1u << 2,
  kPizzOstinato = 1u << 3,
  kCelestaArp = 1u << 4,
  kHarpArp = 1u << 5,
  kPianoArp = 1u << 6,
  kHornChords = 1u << 7,
  kLowPulse = 1u << 8,
  kGlockArp = 1u << 9,
  kFinalChord = 1u << 10,
};

enum class Drums { None, Soft, HalfTime, Build, Drive, Full };
enum class Bass { None, Whole, Halves, Eighths };

// A section is named after the scene window that starts with it (the one
// name a viewer sees); the span after the last window is the tail.
struct SectionStyle {
  int32_t startMs;  // must match a scene boundary
  int levelStart;   // loudness in percent of the normal velocities,
  int levelEnd;     // ramped across the section
  Drums drums;
  Bass bass;
  uint32_t layers;
};

const SectionStyle kStyles[] = {
    {0, 55, 60, Drums::None, Bass::None, kPadLayer},
    {2000, 60, 72, Drums::None, Bass::Whole, kPadLayer | kHarpArp},
    {20000, 92, 100, Drums::Drive, Bass::Eighths, kPizzOstinato | kCelestaArp | kStringChords | kPadLayer},
    {34500, 100, 104, Drums::HalfTime, Bass::Halves, kStringChords | kChoirLayer | kPadLayer | kPianoArp},
    {52000, 70, 72, Drums::None, Bass::Whole, kPadLayer},
    {60000, 76, 82, Drums::Soft, Bass::Whole, kPadLayer | kStringChords | kPianoArp},
    {67000, 84, 96, Drums::Build, Bass::Eighths, kHarpArp | kStringChords | kGlockArp},
    {74000, 92, 94, Drums::HalfTime, Bass::Halves, kChoirLayer | kPadLayer | kPianoArp},
    {83000, 84, 86, Drums::Soft, Bass::Halves, kPizzOstinato | kPadLayer | kStringChords},
    {95000, 88, 104, Drums::Build, Bass::Eighths, kPizzOstinato | kStringChords | kCelestaArp | kChoirLayer},
    {106000, 104, 108, Drums::Drive, Bass::Eighths,
     kPizzOstinato | kCelestaArp | kStringChords | kHornChords},
    {120000, 108, 110, Drums::Full, Bass::Eighths, kStringChords | kChoirLayer | kHornChords | kPianoArp},
    {138000, 80, 82, Drums::Soft, Bass::Whole, kPadLayer | kPianoArp | kChoirLayer},
    {151000, 90, 96, Drums::None, Bass::Halves, kLowPulse | kChoirLayer | kPadLayer},
    {160000, 94, 108, Drums::Build, Bass::Eighths, kHarpArp | kGlockArp | kStringChords | kPadLayer},
    {170000, 112, 114, Drums::Full, Bass::Eighths,
     kStringChords | kChoirLayer | kHornChords | kPizzOstinato | kPianoArp},
    {185000, 80, 74, Drums::Soft, Bass::Whole, kPadLayer | kStringChords},
    {195000, 68, 64, Drums::None, Bass::Whole, kPadLayer | kPianoArp},
    {202000, 66, 66, Drums::None, Bass::None, kFinalChord},
    {204500, 0, 0, Drums::None, Bass::None, 0},
};

// Below kCalmLevel the hits are bells and timpani rather than cymbals and
// toms; below kLoudLevel a white flash gets the ride bell, not a crash.
constexpr int kCalmLevel = 75;
constexpr int kLoudLevel = 95;

// A block of four dips is a drum fill: the groove rests from its first dip
// until 400 ms after its last.
bool inDipFill(int32_t tick) {
  for (const show::DipBlock &b : show::kDipBlocks)
    if (tick >= msToTicks(show::dipStartMs(b, 1)) &&
        tick < msToTicks(show::dipStartMs(b, show::kDipCount) + show::kDipStepMs))
      return true;
  return false;
}

// --- Building notes -----------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<Note> &notes) : notes_(notes) {}

  void add(int32_t tick, int32_t length, uint8_t channel, int key, int velocity, bool accent = false) {
    if (key < 0 || key > 127) throw std::logic_error("note outside the MIDI range");
    notes_.push_back({tick, std::max<int32_t>(1, length), channel, uint8_t(key),
                      uint8_t(std::clamp(velocity, 1, 127)), accent});
  }

 private:
  std::vector<Note> &notes_;
};

struct SectionSpan {
  const SectionStyle *style;
  int32_t startTick;
  int32_t endTick;

  int velocity(int base, int32_t tick) const {
    const double f = endTick > startTick ? double(tick - startTick) / (endTick - startTick) : 0.0;
    const double level = style->levelStart + (style->levelEnd - style->levelStart) * f;
    return int(base * level / 100.0 + 0.5);
  }
};

// Plays an arpeggio over `keys`: one note per step of `stepTicks`, choosing
// keys[pattern[i] mod size] on step i.
void arpeggio(Writer &w, const SectionSpan &s, int32_t barTick, uint8_t channel, const std::vector<int> &keys,
              const std::vector<int> &pattern, int32_t stepTicks, int32_t firstStep, int32_t length, int vel,
              int offVel) {
  if (keys.empty()) return;
  const int steps = kTicksPerBar / stepTicks;
  for (int i = 0; i < steps; ++i) {
    const int32_t t = barTick + firstStep + i * stepTicks;
    if (t < s.startTick || t >= s.endTick || t >= barTick + kTicksPerBar) continue;
    const int key = keys[size_t(pattern[size_t(i) % pattern.size()]) % keys.size()];
    w.add(t, length, channel, key, s.velocity(i % 2 == 0 ? vel : offVel, t));
  }
}

void sustained(Writer &w, const SectionSpan &s, int32_t barTick, uint8_t channel,
               const std::vector<int> &keys, int vel) {
  const int32_t start = std::max(barTick, s.startTick);
  const int32_t end = std::min(barTick + kTicksPerBar, s.endTick);
  if (start >= end) return;
  for (int k : keys) w.add(start, end - start - 8, channel, k, s.velocity(vel, start));
}

void drumPattern(Writer &w, const SectionSpan &s, int32_t barTick) {
  struct Hit {
    int step;
    uint8_t key;
    int vel;
  };
  std::vector<Hit> hits;
  auto addHits = [&hits](std::initializer_list<Hit> list) {
    for (const Hit &h : list) hits.push_back(h);
  };
  switch (s.style->drums) {
    case Drums::None: return;
    case Drums::Soft:
      addHits({{0, kKick, 60}, {8, kSideStick, 58}});
      for (int q = 0; q < 16; q += 4) hits.push_back({q, kClosedHat, 38});
      break;
    case Drums::HalfTime:
      addHits({{0, kKick, 84}, {6, kKick, 62}, {8, kSnare, 78}});
      for (int e = 0; e < 16; e += 2) hits.push_back({e, kClosedHat, e % 4 == 0 ? 58 : 44});
      break;
    case Drums::Build:
      addHits({{8, kSnare, 72}});
      for (int q = 0; q < 16; q += 4) hits.push_back({q, kKick, 76});
      for (int e = 0; e < 16; e += 2) hits.push_back({e, kClosedHat, e % 4 == 0 ? 60 : 46});
      break;
    case Drums::Drive:
      addHits({{0, kKick, 96}, {6, kKick, 76}, {10, kKick, 72}, {8, kSnare, 92}, {15, kSnare, 36}});
      for (int x = 0; x < 16; ++x) hits.push_back({x, x == 14 ? kOpenHat : kClosedHat, x % 2 == 0 ? 62 : 40});
      break;
    case Drums::Full:
      // the ride instead of the hats, and a crash where the section opens
      addHits({{0, kKick, 96},
               {6, kKick, 76},
               {10, kKick, 72},
               {4, kSnare, 40},
               {8, kSnare, 92},
               {15, kSnare, 36}});
      for (int e = 0; e < 16; e += 2) hits.push_back({e, kRide, e % 4 == 0 ? 70 : 52});
      if (barTick == s.startTick) hits.push_back({0, kCrash, 104});
      break;
  }
  for (const Hit &h : hits) {
    const int32_t t = barTick + h.step * 120;
    if (t >= s.startTick && t < s.endTick && !inDipFill(t))
      w.add(t, 120, kDrums, h.key, s.velocity(h.vel, t));
  }
}

void bassLine(Writer &w, const SectionSpan &s, int32_t barTick, const Chord &c) {
  const int root = rootKey(c, 31);
  switch (s.style->bass) {
    case Bass::None: return;
    case Bass::Whole: sustained(w, s, barTick, kBass, {root}, 80); return;
    case Bass::Halves:
      arpeggio(w, s, barTick, kBass, {root, root + 7 > 45 ? root - 5 : root + 7}, {0, 1}, 960, 0, 900, 84,
               72);
      return;
    case Bass::Eighths:
      arpeggio(w, s, barTick, kBass, {root, root + 12}, {0, 0, 0, 0, 0, 0, 0, 1}, 240, 0, 200, 86, 70);
      return;
  }
}

void barLayers(Writer &w, const SectionSpan &s, int32_t barTick, const Chord &c) {
  const uint32_t layers = s.style->layers;
  if (layers & kPadLayer) {
    const int root = rootKey(c, 40);
    const std::vector<int> third = chordKeys(c, 55, 67);
    sustained(w, s, barTick, kPad, {root, root + 7, third.empty() ? root + 12 : third[1 % third.size()]}, 62);
  }
  if (layers & kChoirLayer) sustained(w, s, barTick, kChoir, chordKeys(c, 60, 74), 60);
  if (layers & kStringChords) sustained(w, s, barTick, kStrings, chordKeys(c, 52, 70), 64);
  if (layers & kHornChords) sustained(w, s, barTick, kHorns, chordKeys(c, 50, 62), 58);
  if (layers & kPizzOstinato)
    arpeggio(w, s, barTick, kPizz, chordKeys(c, 48, 67), {0, 2, 1, 3, 0, 2, 1, 4}, 240, 0, 150, 74, 62);
  if (layers & kCelestaArp)
    arpeggio(w, s, barTick, kCelesta, chordKeys(c, 72, 91), {0, 1, 2, 3, 4, 3, 2, 1}, 240, 0, 200, 54, 44);
  if (layers & kHarpArp) {
    if (s.style->levelStart < kCalmLevel)
      arpeggio(w, s, barTick, kHarp, chordKeys(c, 55, 84), {0, 2, 4, 6}, 480, 0, 900, 56, 50);
    else
      arpeggio(w, s, barTick, kHarp, chordKeys(c, 55, 84), {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1},
               120, 0, 400, 54, 44);
  }
  if (layers & kPianoArp)
    arpeggio(w, s, barTick, kPiano, chordKeys(c, 43, 67), {0, 2, 3, 4, 5, 4, 3, 2}, 240, 0, 300, 52, 44);
  if (layers & kGlockArp)
    arpeggio(w, s, barTick, kGlock, chordKeys(c, 79, 96), {0, 2, 1, 3}, 480, 240, 300, 46, 40);
  if (layers & kLowPulse) {
    const int root = rootKey(c, 36);
    arpeggio(w, s, barTick, kStrings, {root, root + 12}, {0, 0, 1, 0}, 240, 0, 180, 76, 64);
    if (barTick >= s.startTick) w.add(barTick, 900, kTimpani, rootKey(c, 40), s.velocity(72, barTick));
  }
  drumPattern(w, s, barTick);
  bassLine(w, s, barTick, c);
}

// The closing chord: E minor with an added ninth, rolled on the celesta, held
// until the end picture goes black.
void finalChord(Writer &w, const SectionSpan &s) {
  const int32_t t = s.startTick;
  const int32_t len = s.endTick - t;
  for (int k : {40, 47, 52, 55}) w.add(t, len, kPad, k, s.velocity(64, t));
  for (int k : {64, 67, 71}) w.add(t, len, kChoir, k, s.velocity(58, t));
  for (int k : {52, 59, 64, 66, 67, 71}) w.add(t, len, kStrings, k, s.velocity(60, t));
  for (int k : {40, 47, 52, 55, 59, 64}) w.add(t, len, kPiano, k, s.velocity(62, t));
  w.add(t, len, kBass, 28, s.velocity(76, t));
  int roll = 0;
  for (int k : {76, 79, 83, 88}) w.add(t + 120 * roll++, len - 480, kCelesta, k, s.velocity(70, t));
}

void placeMelody(Writer &w, const MelodyPlacement &m) {
  int32_t t = m.bar * kTicksPerBar + m.eighthOffset * 240;
  for (const MelodyNote &n : parseMelody(m.line.c_str())) {
    const int32_t len = n.eighths * 240 * m.stretch;
    if (n.key >= 0)
      for (const Voice &v : m.voices) w.add(t, len - 12, v.channel, n.key + v.transpose, v.velocity);
    t += len;
  }
}

// --- Hits on the picture's cues -------------------------------------------------

const SectionSpan &spanAt(const std::vector<SectionSpan> &spans, int32_t tick) {
  for (const SectionSpan &s : spans)
    if (tick >= s.startTick && tick < s.endTick) return s;
  throw std::logic_error("cue outside the piece");
}

Chord chordAt(int32_t tick) { return parseChord(kHarmony[tick / kTicksPerBar]); }

void cueHit(Writer &w, const std::vector<SectionSpan> &spans, const Cue &cue) {
  const int32_t t = msToTicks(cue.ms);
  const SectionSpan &s = spanAt(spans, t);
  const Chord c = chordAt(t);
  const bool calm = s.style->levelStart < kCalmLevel;
  auto hit = [&](uint8_t channel, int key, int vel, int32_t len) { w.add(t, len, channel, key, vel, true); };
  switch (cue.kind) {
    case CueKind::FullFlash:
      if (calm) {
        hit(kBells, rootKey(c, 64), 72, 1800);
        hit(kDrums, kOpenTriangle, 56, 120);
      } else {
        // inside a fill a cymbal would wash over the toms: a snare instead
        // Every fourth flash of a series is a big hit (crash, kick and
        // timpani); the ones between are light, so a long run of flashes
        // phrases in bars of four instead of hammering.
        const bool loud = s.style->levelStart >= kLoudLevel;
        const bool big = cue.step % 4 == 0;
        if (big) {
          const uint8_t top = inDipFill(t) ? kSnare : loud ? (cue.step % 8 ? kCrash2 : kCrash) : kRideBell;
          hit(kDrums, top, s.velocity(loud ? 116 : 100, t), 120);
          hit(kDrums, kKick, s.velocity(108, t), 120);
          hit(kTimpani, rootKey(c, 40), s.velocity(100, t), 700);
        } else {
          const uint8_t top = inDipFill(t) ? kSnare : cue.step % 2 ? kRideBell : kSplash;
          hit(kDrums, top, s.velocity(cue.step % 2 ? 72 : 84, t), 120);
          hit(kDrums, kKick, s.velocity(cue.step % 2 ? 70 : 82, t), 120);
        }
      }
      break;
    case CueKind::HalfFlash:
      hit(kDrums, kSplash, calm ? 58 : s.velocity(84, t), 120);
      hit(kDrums, kOpenTriangle, calm ? 60 : 72, 120);
      hit(kGlock, chordKeys(c, 88, 100).front(), calm ? 56 : 70, 400);
      break;
    case CueKind::Dip: {
      // four hits falling through the toms (or the timpani when calm)
      static const uint8_t kToms[4] = {kHighTom, kHighMidTom, kLowMidTom, kLowTom};
      const int dipIndex = std::clamp(cue.step, 0, 3);
      if (calm) {
        const std::vector<int> keys = chordKeys(c, 40, 56);
        hit(kTimpani, keys[size_t(3 - dipIndex) % keys.size()], 70 + 8 * dipIndex, 380);
        hit(kDrums, kToms[dipIndex], 50 + 6 * dipIndex, 120);
      } else {
        hit(kDrums, kToms[dipIndex], s.velocity(100 + 4 * dipIndex, t), 120);
        hit(kDrums, kSnare, s.velocity(70 + 8 * dipIndex, t), 120);
        hit(kDrums, kKick, s.velocity(70 + 6 * dipIndex, t), 120);
      }
      break;
    }
  }
}

// Merges notes that start together on the same key and shortens a note that
// would still sound when the same key starts again, so that every note-on has
// its own note-off in the MIDI file.
void tidy(std::vector<Note> &notes) {
  sortNotes(notes);
  std::vector<Note> out;
  std::map<std::pair<int, int>, size_t> lastOnKey;
  for (const Note &n : notes) {
    const auto id = std::make_pair(int(n.channel), int(n.key));
    const auto it = lastOnKey.find(id);
    if (it != lastOnKey.end()) {
      Note &prev = out[it->second];
      if (prev.tick == n.tick) {
        prev.velocity = std::max(prev.velocity, n.velocity);
        prev.length = std::max(prev.length, n.length);
        prev.accent = prev.accent || n.accent;
        continue;
      }
      if (prev.tick + prev.length > n.tick) prev.length = n.tick - prev.tick;
    }
    lastOnKey[id] = out.size();
    out.push_back(n);
  }
  notes = std::move(out);
}

// The title of the scene window that starts at `ms`, or "tail".
const char *sectionName(int32_t ms) {
  // Read at compile time, as the edges are: the titles, never the scenes.
  struct Title {
    int32_t startMs;
    const char *title;
  };
  static constexpr auto kTitles = [] {
    std::array<Title, show::kSceneWindowCount> titles{};
    for (int i = 0; i < show::kSceneWindowCount; ++i)
      titles[size_t(i)] = {show::kSceneWindows[i].startMs, show::kSceneWindows[i].title};
    return titles;
  }();
  for (const Title &t : kTitles)
    if (t.startMs == ms) return t.title;
  return "tail";
}

// Long notes of a held part that end just before the same key starts again
// (a chord held into the next bar) become one note tied across the bar line
// instead of being struck again. A new section strikes its chords afresh.
void tieAcrossBarLines(std::vector<Note> &notes, const std::vector<SectionSpan> &spans) {
  constexpr int32_t kGap = 16;
  constexpr int32_t kHeld = kTicksPerBar / 2;
  auto held = [](const Note &n) {
    return !n.accent && n.length >= kHeld - kGap &&
           (n.channel == kPad || n.channel == kChoir || n.channel == kStrings || n.channel == kHorns ||
            n.channel == kBass);
  };
  sortNotes(notes);
  std::vector<Note> out;
  std::map<std::pair<int, int>, size_t> lastHeld;
  for (const Note &n : notes) {
    const auto id = std::make_pair(int(n.channel), int(n.key));
    const bool opensSection =
        std::any_of(spans.begin(), spans.end(), [&n](const SectionSpan &s) { return s.startTick == n.tick; });
    if (held(n)) {
      const auto it = lastHeld.find(id);
      if (it != lastHeld.end() && !opensSection) {
        Note &prev = out[it->second];
        const int32_t end = prev.tick + prev.length;
        if (n.tick >= end && n.tick - end <= kGap) {
          prev.length = n.tick + n.length - prev.tick;
          continue;
        }
      }
      lastHeld[id] = out.size();
    }
    out.push_back(n);
  }
  notes = std::move(out);
}

// A player's timing and touch: every note but the hits on the cues moves a
// little behind the grid (at most kDrift ticks, about 12 ms, the drums half
// as far) and its velocity by up to 7 %. Deterministic: the same offsets on
// every build. The hits cut to the picture stay exactly on their cues.
void humanise(std::vector<Note> &notes) {
  constexpr int32_t kDrift = 12;
  uint32_t state = 0x9E3779B9u;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 4294967296.0;
  };
  for (Note &n : notes) {
    const double a = next(), b = next();
    if (n.accent) continue;
    const int32_t reach = n.channel == kDrums ? kDrift / 2 : kDrift;
    // Late, never early: the note still starts inside its section and ends
    // where it was written, so nothing spills into the next section or into
    // the next note on its key.
    const int32_t end = n.tick + n.length;
    const int32_t shift = int32_t(std::lround(a * reach));
    n.tick = std::clamp(n.tick + shift, 0, end - 1);
    n.length = end - n.tick;
    n.velocity = uint8_t(std::clamp(int(std::lround(n.velocity * (0.93 + 0.14 * b))), 1, 127));
  }
}

// Expression and modulation for the held parts: each section sets a level,
// and a section that builds (its level rising by a tenth or more) swells
// from a quiet start to full expression and deepens the strings' vibrato.
void shapeExpression(Song &song, const std::vector<SectionSpan> &spans) {
  static const uint8_t kShaped[] = {kStrings, kChoir, kPad, kHorns, kViolins};
  constexpr int32_t kStep = kTicksPerQuarter / 2;
  for (const SectionSpan &s : spans) {
    const bool builds = s.style->levelEnd - s.style->levelStart >= 10;
    for (int32_t t = s.startTick; t < s.endTick; t += kStep) {
      const double f = double(t - s.startTick) / std::max(1, s.endTick - s.startTick);
      const int expression = builds ? int(72 + 55 * f * f) : 104;
      const int modulation = builds ? int(64 * f) : 12;
      for (uint8_t ch : kShaped) {
        song.controls.push_back({t, ch, 11, uint8_t(expression)});
        if (ch == kStrings || ch == kViolins) song.controls.push_back({t, ch, 1, uint8_t(modulation)});
      }
      if (!builds) break;  // a level section needs its setting once
    }
  }
  std::stable_sort(song.controls.begin(), song.controls.end(),
                   [](const Control &a, const Control &b) { return a.tick < b.tick; });
}

}  // namespace

// ---------------------------------------------------------------------------

void sortNotes(std::vector<Note> &notes) {
  std::sort(notes.begin(), notes.end(), [](const Note &a, const Note &b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.channel != b.channel) return a.channel < b.channel;
    if (a.key != b.key) return a.key < b.key;
    if (a.length != b.length) return a.length < b.length;
    return a.velocity < b.velocity;
  });
}

const char *cueKindName(CueKind kind) {
  switch (kind) {
    case CueKind::FullFlash: return "white flash";
    case CueKind::HalfFlash: return "half flash";
    case CueKind::Dip: return "dip";
  }
  return "?";
}

std::vector<Cue> showCues() {
  std::vector<Cue> cues;
  for (const show::OverlaySeries &s : show::kOverlayCues) {
    if (s.kind != show::OverlayKind::FlashWhite && s.kind != show::OverlayKind::FlashWhiteHalf) continue;
    const CueKind kind = s.kind == show::OverlayKind::FlashWhite ? CueKind::FullFlash : CueKind::HalfFlash;
    for (int32_t k = 0; k < s.count; ++k) cues.push_back({show::overlayStartMs(s, k), kind, k});
  }
  for (const show::DipBlock &b : show::kDipBlocks)
    for (int32_t i = 1; i <= show::kDipCount; ++i)
      cues.push_back({show::dipStartMs(b, i), CueKind::Dip, i - 1});
  std::stable_sort(cues.begin(), cues.end(), [](const Cue &a, const Cue &b) { return a.ms < b.ms; });
  return cues;
}

std::vector<int32_t> sceneBoundariesMs() {
  std::vector<int32_t> b;
  // Read at compile time: the tool knows the windows' times, not their scenes.
  static constexpr auto kEdges = show::sceneWindowEdges();
  for (const show::TimeWindow &w : kEdges) {
    b.push_back(w.startMs);
    b.push_back(w.endMs);
  }
  std::sort(b.begin(), b.end());
  b.erase(std::unique(b.begin(), b.end()), b.end());
  return b;
}

std::vector<MelodyNote> parseMelody(const char *text) {
  static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};
  std::vector<MelodyNote> notes;
  int barEighths = 0;
  bool barOpen = false;  // true once a bar line has been seen
  const char *p = text;
  auto fail = [&](const char *why) {
    throw std::invalid_argument(std::string("melody: ") + why + " at \"" + std::string(p).substr(0, 12) +
                                "\"");
  };
  while (*p) {
    if (std::isspace(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    if (*p == '|') {
      if (barOpen && barEighths != 8) fail("a bar does not hold eight eighths");
      barOpen = true;
      barEighths = 0;
      ++p;
      continue;
    }
    int key = -1;
    if (*p == 'r') {
      ++p;
    } else {
      if (*p < 'A' || *p > 'G') fail("expected a note name");
      int pc = kLetters[*p - 'A'];
      ++p;
      if (*p == '#') {
        ++pc;
        ++p;
      } else if (*p == 'b') {
        --pc;
        ++p;
      }
      if (*p < '0' || *p > '8') fail("expected an octave");
      key = 12 * (*p - '0' + 1) + pc;
      ++p;
    }
    if (*p != ':') fail("expected ':'");
    ++p;
    if (*p < '1' || *p > '9') fail("expected a length in eighths");
    int eighths = 0;
    while (*p >= '0' && *p <= '9') eighths = eighths * 10 + (*p++ - '0');
    if (eighths > 64) fail("note too long");
    notes.push_back({key, eighths});
    barEighths += eighths;
  }
  return notes;
}

Song composeShow() {
  Song song;
  song.channels.assign(std::begin(kChannelSetups), std::end(kChannelSetups));
  song.lengthTicks = msToTicks(kLengthMs);

  // One section for every span between scene boundaries, and the tail.
  const std::vector<int32_t> bounds = sceneBoundariesMs();
  constexpr size_t kStyleCount = sizeof(kStyles) / sizeof(kStyles[0]);
  if (bounds.size() != kStyleCount)
    throw std::logic_error("section styles out of step with the scene windows");
  std::vector<SectionSpan> spans;
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (kStyles[i].startMs != bounds[i])
      throw std::logic_error("section styles out of step with the scene windows");
    const int32_t endMs = i + 1 < bounds.size() ? bounds[i + 1] : kLengthMs;
    song.sections.push_back({bounds[i], endMs, sectionName(bounds[i])});
    spans.push_back({&kStyles[i], msToTicks(bounds[i]), msToTicks(endMs)});
  }

  Writer w(song.notes);
  for (const SectionSpan &s : spans) {
    if (s.style->layers & kFinalChord) finalChord(w, s);
    for (int bar = s.startTick / kTicksPerBar; bar * kTicksPerBar < s.endTick && bar < kBarCount; ++bar)
      barLayers(w, s, bar * kTicksPerBar, parseChord(kHarmony[bar]));
  }
  for (const MelodyPlacement &m : melodyPlan()) placeMelody(w, m);

  for (const Cue &cue : showCues()) cueHit(w, spans, cue);
  tidy(song.notes);
  tieAcrossBarLines(song.notes, spans);
  humanise(song.notes);
  tidy(song.notes);
  shapeExpression(song, spans);
  return song;
}

}  // namespace music
