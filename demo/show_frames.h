// The show's fixed measures, in one place: its length, the picture's size and
// the times of the frames of a capture at a fixed rate, and how a range is cut
// into parts that render on their own (the split capture). Plain arithmetic
// over the show schedule's close time; no GL.
//
//   for (int64_t k = 0; k < captureFrameCount(from, to, fps); ++k)
//     draw(captureFrameTime(from, k, fps));
#pragma once

#include <cstdint>
#include <vector>

#include "demo/show_schedule.h"

// The last demo time a show can start at or a range can reach.
inline constexpr int64_t kShowLengthMs = show::kCloseAfterMs;
// The picture the show was made for; other sizes keep its 4:3 shape.
inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;

// The demo time of frame k: from + round(k * 1000 / fps).
int64_t captureFrameTime(int64_t fromMs, int64_t k, int fps);
// How many frames fall in [from, to].
int64_t captureFrameCount(int64_t fromMs, int64_t toMs, int fps);

// One part of a range: its own first and last time and its frame count. The
// frames of the part at its own times are exactly the range's frames.
struct CapturePart {
  int64_t fromMs;
  int64_t toMs;
  int64_t frames;
};
// The range cut into at most `parts` parts of whole seconds of frames (where
// frame k * fps falls exactly on a millisecond); a last part of one frame
// joins the one before, since a range needs two times.
std::vector<CapturePart> captureParts(int64_t fromMs, int64_t toMs, int fps, int parts);
