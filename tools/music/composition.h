// composition.h — the show's music as note data: the cues the music is cut to
// (taken from demo/show_schedule.h) and the composed piece.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/music/song.h"

namespace music {

enum class CueKind { FullFlash, HalfFlash, Dip };

struct Cue {
  int32_t ms;
  CueKind kind;
  int32_t step;  // place in its flash series (k) or in its block of four dips (0 … 3)
};

const char *cueKindName(CueKind kind);

// Every white flash (full and half) and every dip of the flash-pair loop,
// sorted by time.
std::vector<Cue> showCues();

// Every distinct start and end of a scene window, sorted.
std::vector<int32_t> sceneBoundariesMs();

// The whole piece: about 205 s at 120 beats per minute, one section per span
// between scene boundaries, an accent on every cue.
Song composeShow();

// Parses a melody line: notes like "F#5:3" (name, octave, length in eighths)
// or rests "r:2", separated by spaces; "|" marks a bar line and is checked
// (each bar holds eight eighths). Throws std::invalid_argument on bad text.
struct MelodyNote {
  int key;  // -1 for a rest
  int eighths;
};
std::vector<MelodyNote> parseMelody(const char *text);

}  // namespace music
