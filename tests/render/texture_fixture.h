// Hand-made textures for GL tests: a registry entry of a chosen name and size
// whose texels come from a function, uploaded like a pack entry, so pictures
// drawn from it can be checked pixel by pixel without the shipped art.
#pragma once

#include <array>
#include <cstdint>

using Texel = std::array<uint8_t, 3>;

// Registers `name` as a plain width x height texture (without mipmaps) whose
// texel at column x, row y (row 0 at the picture's top) is texel(x, y), and
// returns its registry index. Forgets the last bound texture.
int addFixtureTexture(const char *name, int width, int height, Texel (*texel)(int x, int y));

// Reads the window pixel at column x, row y counted from the top.
Texel screenPixel(int x, int y);
