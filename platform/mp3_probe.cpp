// The MP3 check: skips ID3v2 tags, then looks for a layer III frame header
// whose successor, one frame length later, is a header of the same stream.
#include "platform/mp3_probe.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/safe_file.h"

namespace {

// How far past the tags the first frame may start (encoders pad with zeros).
constexpr size_t kSearchBytes = 64 * 1024;
// The longest layer III frame: 144 * 320 kbit/s / 8 kHz + 1 (MPEG 2.5).
constexpr size_t kMaxFrameBytes = 5761;
constexpr int kMaxTags = 8;

struct FrameHeader {
  int version;     // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
  int sampleRate;  // index
  size_t length;   // bytes of the whole frame
};

bool parseHeader(const uint8_t *p, FrameHeader &h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
  const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int kbpsV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kbpsV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int rates[3] = {44100, 48000, 32000};
  const int rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  const int bitrate = (version == 3 ? kbpsV1 : kbpsV2)[bitrateIndex] * 1000;
  h.version = version;
  h.sampleRate = rateIndex;
  h.length = static_cast<size_t>((version == 3 ? 144 : 72) * bitrate / rate + padding);
  return true;
}

// Moves past the ID3v2 tags at the start; false when the file ends inside one.
bool skipTags(std::FILE *file) {
  for (int i = 0; i < kMaxTags; ++i) {
    const long at = std::ftell(file);
    uint8_t tag[10];
    if (std::fread(tag, 1, sizeof tag, file) != sizeof tag || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3')
      return std::fseek(file, at, SEEK_SET) == 0;
    // The size is four 7-bit bytes; a footer adds 10 bytes.
    const long size = (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
    if (std::fseek(file, size + ((tag[5] & 0x10) ? 10 : 0), SEEK_CUR) != 0) return false;
  }
  return true;
}

}  // namespace

bool looksLikeMp3(const std::string &path) {
  std::string error;
  std::FILE *file = openRegularFile(path, error);
  if (!file) return false;
  std::vector<uint8_t> window(kSearchBytes + kMaxFrameBytes + 4);
  size_t got = 0;
  if (skipTags(file)) got = std::fread(window.data(), 1, window.size(), file);
  std::fclose(file);
  for (size_t at = 0; at + 4 <= got && at < kSearchBytes; ++at) {
    FrameHeader first{}, second{};
    if (!parseHeader(&window[at], first)) continue;
    const size_t next = at + first.length;
    if (next + 4 <= got && parseHeader(&window[next], second) && second.version == first.version &&
        second.sampleRate == first.sampleRate)
      return true;
  }
  return false;
}
