// Frame times, frame counts and parts of a captured range.
#include "demo/show_frames.h"

int64_t captureFrameTime(int64_t fromMs, int64_t k, int fps) {
  return fromMs + (2 * k * 1000 + fps) / (2 * static_cast<int64_t>(fps));
}

int64_t captureFrameCount(int64_t fromMs, int64_t toMs, int fps) {
  int64_t k = (toMs - fromMs) * fps / 1000;
  while (captureFrameTime(fromMs, k + 1, fps) <= toMs) ++k;
  while (k >= 0 && captureFrameTime(fromMs, k, fps) > toMs) --k;
  return k + 1;
}

std::vector<CapturePart> captureParts(int64_t fromMs, int64_t toMs, int fps, int parts) {
  const int64_t total = captureFrameCount(fromMs, toMs, fps);
  const int64_t perPart = fps * static_cast<int64_t>(parts);
  const int64_t chunk = (total + perPart - 1) / perPart * fps;
  std::vector<CapturePart> result;
  for (int64_t k0 = 0; k0 < total;) {
    int64_t k1 = k0 + chunk < total ? k0 + chunk : total;
    if (total - k1 == 1) k1 = total;
    // k0 is a whole number of seconds of frames, so its time is exact.
    const int64_t partTo = k1 == total ? toMs : captureFrameTime(fromMs, k1, fps) - 1;
    result.push_back({fromMs + k0 * 1000 / fps, partTo, k1 - k0});
    k0 = k1;
  }
  return result;
}
