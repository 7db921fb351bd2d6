// PNG files for stills and for the tools that import and export pictures:
// 8-bit pictures of 3 (red, green, blue) or 4 (with alpha) channels, rows top
// to bottom. Its own small library, so the tools need nothing else of the show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
  int width = 0;
  int height = 0;
  int channels = 3;           // 3: RGB, 4: RGBA
  std::vector<uint8_t> data;  // width x height x channels
};

// Any PNG (grey, palette, 16-bit, with or without alpha) is converted to
// `channels` channels. A picture wider or taller than `maxSide` is refused
// from its header, before its pixels are read. False with a one-line reason
// in `error`. Writing goes through the safe writer (platform/safe_file.h).
bool readPng(const std::string &path, int channels, PngPicture &picture, std::string &error,
             int maxSide = 8192);
bool writePng(const std::string &path, const PngPicture &picture, std::string &error);
// `pixels` holds height rows of width RGBA pixels, top row first.
bool writePng(const std::string &path, int width, int height, const uint8_t *rgba, std::string &error);
