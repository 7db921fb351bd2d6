// The MP3 scan: skips ID3v2 tags, finds a layer III frame header whose
// successor, one frame length later, is a header of the same stream, and
// follows the frames from there, reading the file a chunk at a time and never
// past the bound.
#include "platform/mp3_probe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/safe_file.h"

namespace {

// How far past the tags the first frame may start (encoders pad with zeros).
constexpr uint64_t kSearchBytes = 64 * 1024;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr int kMaxTags = 8;
// An ID3v1 tag: "TAG" and 125 bytes, the last thing in a file.
constexpr uint64_t kId3v1Bytes = 128;
// What the scan may read: the bound, and past it what tells whether the
// frame that ends at the bound is the file's last (its successor's header or
// an ID3v1 tag).
constexpr uint64_t kReadBytes = kMp3ScanBytes + kId3v1Bytes + 1;

struct FrameHeader {
  int version;      // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
  int rateIndex;    // the same all through a stream
  int sampleRate;   // Hz
  int samples;      // a frame's samples per channel
  size_t sideInfo;  // bytes between the header (and its CRC) and the main data
  size_t length;    // bytes of the whole frame
};

bool parseHeader(const uint8_t *p, FrameHeader &h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
  const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int kbpsV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kbpsV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int rates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3, mono = (p[3] >> 6) == 3, crc = (p[1] & 1) == 0;
  h.version = version;
  h.rateIndex = rateIndex;
  h.sampleRate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  h.samples = mpeg1 ? 1152 : 576;
  h.sideInfo = (crc ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  const int bitrate = (mpeg1 ? kbpsV1 : kbpsV2)[bitrateIndex] * 1000;
  h.length = static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / h.sampleRate + padding);
  return true;
}

bool sameStream(const FrameHeader &a, const FrameHeader &b) {
  return a.version == b.version && a.rateIndex == b.rateIndex;
}

// LAME's "Info" and Xing's "Xing" frame carries the stream's length and no
// sound; its tag follows the side information.
bool isInfoFrame(const uint8_t *frame, const FrameHeader &h) {
  const size_t at = 4 + h.sideInfo;
  return at + 4 <= h.length &&
         (std::memcmp(frame + at, "Info", 4) == 0 || std::memcmp(frame + at, "Xing", 4) == 0);
}

// The file's first bytes, read a chunk at a time as the scan asks for them.
struct Prefix {
  std::FILE *file;
  std::vector<uint8_t> &bytes;
  bool ended = false;

  // True once the first `end` bytes are in; false when the file (or what the
  // scan may read) ends before.
  bool reach(uint64_t end) {
    while (bytes.size() < end && !ended && bytes.size() < kReadBytes) {
      const size_t old = bytes.size();
      const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunkBytes, kReadBytes - old));
      bytes.resize(old + want);
      const size_t got = std::fread(bytes.data() + old, 1, want, file);
      bytes.resize(old + got);
      ended = got < want;
    }
    return bytes.size() >= end;
  }
};

uint64_t skipTags(Prefix &in) {
  uint64_t at = 0;
  for (int i = 0; i < kMaxTags && in.reach(at + 10) && std::memcmp(&in.bytes[at], "ID3", 3) == 0; ++i) {
    const uint8_t *tag = &in.bytes[at];
    // The size is four 7-bit bytes; a footer adds 10 bytes.
    const uint64_t size =
        (tag[6] & 0x7Fu) << 21 | (tag[7] & 0x7Fu) << 14 | (tag[8] & 0x7Fu) << 7 | (tag[9] & 0x7Fu);
    at += 10 + size + ((tag[5] & 0x10) ? 10 : 0);
  }
  return at;
}

// The start of the first frame whose successor agrees with it, or false.
bool findStream(Prefix &in, uint64_t &at, FrameHeader &frame) {
  FrameHeader next{};
  for (const uint64_t last = at + kSearchBytes; at < last && in.reach(at + 4); ++at) {
    if (!parseHeader(&in.bytes[at], frame)) continue;
    const uint64_t end = at + frame.length;
    if (in.reach(end + 4) && parseHeader(&in.bytes[end], next) && sameStream(frame, next)) return true;
  }
  return false;
}

bool scanStream(std::FILE *file, Mp3Scan &scan, std::vector<uint8_t> &bytes, std::string &problem) {
  Prefix in{file, bytes};
  uint64_t at = skipTags(in);
  FrameHeader frame{}, next{};
  if (!findStream(in, at, frame)) {
    problem = "empty or not an MP3";
    return false;
  }
  const uint64_t first = at;
  int64_t samples = 0;
  // A frame counts once it is whole and the stream goes on after it, or the
  // file ends there: the frame before bytes of another kind may be damaged too.
  for (;;) {
    const uint64_t end = at + frame.length;
    if (end > kMp3ScanBytes && in.reach(kMp3ScanBytes + 1)) {
      problem = "larger than " + std::to_string(kMp3ScanBytes) + " bytes";
      break;
    }
    if (!in.reach(end)) {
      problem = "cut short inside an MP3 frame";
      break;
    }
    const bool goesOn = in.reach(end + 4) && parseHeader(&in.bytes[end], next) && sameStream(frame, next);
    const bool fileEnds =
        !in.reach(end + 1) || (in.reach(end + kId3v1Bytes) && !in.reach(end + kId3v1Bytes + 1) &&
                               std::memcmp(&in.bytes[end], "TAG", 3) == 0);
    if (!goesOn && !fileEnds) {
      problem = "not MP3 after its frames";
      break;
    }
    if (at != first || !isInfoFrame(&in.bytes[at], frame)) samples += frame.samples;
    scan.dataBytes = end;
    if (!goesOn) break;
    at = end;
    frame = next;
  }
  scan.durationMs = samples * 1000 / frame.sampleRate;
  return scan.dataBytes > 0;
}

}  // namespace

bool loadMp3(const std::string &path, Mp3Scan &scan, std::vector<uint8_t> &stream, std::string &problem) {
  scan = Mp3Scan{};
  stream.clear();
  problem.clear();
  std::string error;
  std::FILE *file = openRegularFile(path, error);
  if (!file) {
    // The reason alone: the caller names the file.
    const std::string prefix = "cannot read " + path + ": ";
    problem = error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
    return false;
  }
  const bool playable = scanStream(file, scan, stream, problem);
  std::fclose(file);
  stream.resize(static_cast<size_t>(scan.dataBytes));
  return playable;
}

bool scanMp3(const std::string &path, Mp3Scan &scan, std::string &problem) {
  std::vector<uint8_t> stream;
  return loadMp3(path, scan, stream, problem);
}

bool looksLikeMp3(const std::string &path) {
  Mp3Scan scan;
  std::string problem;
  return scanMp3(path, scan, problem);
}
