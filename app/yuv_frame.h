// Frames for the video encoder: RGBA as GL reads it back, turned into planar
// YUV 4:2:0 (BT.601, limited range, top row first), the form H.264 and VP9
// encode. Doing it here, on the capture's writer thread, spares ffmpeg its
// slower general-purpose conversion and sends it less than half the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of one width x height frame: a full-size Y plane and quarter-size U
// and V planes (odd sizes round the chroma planes up).
size_t i420FrameSize(int width, int height);

// Converts `rgba` (width x height, bottom row first, alpha ignored) into
// `out` (i420FrameSize bytes: Y, then U, then V, each top row first). Each
// chroma sample is the average of its 2 x 2 block.
void rgbaToI420(const uint8_t *rgba, int width, int height, uint8_t *out);
