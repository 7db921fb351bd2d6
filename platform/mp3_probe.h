// How much of a file is MP3: one bounded scan that finds the stream after any
// ID3v2 tags and follows its frames to where they end, for the player (which
// plays just those bytes from memory, so a seek never walks what follows) and
// for the capture (which compares the music's length with its range). The
// decoders print lines of their own about files they cannot play, and ffmpeg
// fails a whole capture on them, so nothing else reaches them. Depends on the
// safe file reader only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most of a file the scan reads: about 14 minutes at 320 kbit/s.
constexpr uint64_t kMp3ScanBytes = 32u << 20;

struct Mp3Scan {
  // What the valid frames from the start play (a LAME or Xing info frame
  // counts no time: decoders skip it).
  int64_t durationMs = 0;
  // Where they end: the file's bytes up to the end of the last valid frame,
  // the tags in front included.
  uint64_t dataBytes = 0;
};

// False, with the reason in `problem` ("empty or not an MP3", "not a regular
// file (a FIFO)", ...), when the file is not a regular file holding MPEG audio
// layer III: two consecutive frame headers that agree, after any ID3v2 tags.
// True otherwise; `problem` is then empty when the whole file is the stream
// (an ID3v1 tag may end it), or says why only `dataBytes` of it play: "not MP3
// after its frames", "cut short inside an MP3 frame" or "larger than N bytes".
// Reads at most kMp3ScanBytes and stops at the first bytes that are not frames.
bool scanMp3(const std::string &path, Mp3Scan &scan, std::string &problem);
// The same scan, keeping the file's first `scan.dataBytes` bytes in `stream`.
bool loadMp3(const std::string &path, Mp3Scan &scan, std::vector<uint8_t> &stream, std::string &problem);
// The scan's verdict alone.
bool looksLikeMp3(const std::string &path);
