// Writing RGBA pictures as PNG files (stills, and the tools that export
// pictures).
#pragma once

#include <cstdint>
#include <string>

// `rgba` holds height rows of width pixels, top row first. False with a
// one-line reason in `error` when the file cannot be written.
bool writePng(const std::string &path, int width, int height, const uint8_t *rgba,
              std::string &error);
