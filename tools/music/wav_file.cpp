// wav_file.cpp — RIFF/WAVE writer, samples rounded and clamped to 16 bits.
#include "tools/music/wav_file.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {
// Builds the complete file in memory: a 44-byte header, then left and right samples interleaved.
// Every number goes through put, lowest byte first, whatever the host's byte order.
void put(std::vector<uint8_t> &out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> wavFile(const StereoBuffer &audio) {
  const uint32_t dataBytes = uint32_t(audio.frames() * 4);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
  // header, then the samples.
  put(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 2, 2);
  put(out, kSampleRate, 4);
  put(out, kSampleRate * 4, 4);
  put(out, 4, 2);
  put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(out, dataBytes, 4);
  for (size_t i = 0; i < audio.frames(); ++i)
    for (float v : {audio.left[i], audio.right[i]})
      put(out, uint32_t(int32_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))) & 0xFFFF, 2);
  return out;
}

}  // namespace music
