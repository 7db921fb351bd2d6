// PNG files as 8-bit red-green-blue pictures, through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
};

// Any PNG (grey, palette, 16-bit, with alpha) becomes 8-bit RGB; alpha is dropped.
bool readPng(const std::string& path, RgbPicture& picture, std::string& error);
bool writePng(const std::string& path, const RgbPicture& picture, std::string& error);
