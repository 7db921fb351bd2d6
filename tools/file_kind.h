// What a file that a tool cannot read looks like, from its first bytes, so
// that its message says "ship.png is not a texture pack (a PNG picture)".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// "a PNG picture" and the like, or "" for bytes of no kind known here.
inline std::string fileKind(const std::vector<uint8_t> &bytes) {
  static const struct {
    const char *signature;
    size_t length;
    const char *kind;
  } kKinds[] = {
      {"\x89PNG", 4, "a PNG picture"},
      {"\xff\xd8\xff", 3, "a JPEG picture"},
      {"GIF8", 4, "a GIF picture"},
      {"BM", 2, "a BMP picture"},
      {"VKLP", 4, "a VKLP picture stream"},
      {"PK\x03\x04", 4, "a zip archive"},
      {"\x1f\x8b", 2, "a gzip file"},
      {"\x7f"
       "ELF",
       4, "a program"},
      {"ID3", 3, "an MP3 file"},
      {"RIFF", 4, "a RIFF file (WAV, AVI)"},
  };
  for (const auto &k : kKinds)
    if (bytes.size() >= k.length && std::memcmp(bytes.data(), k.signature, k.length) == 0) return k.kind;
  if (bytes.empty()) return "an empty file";
  return "";
}
