// The inverse of the show's shader descrambler: turns a plain GLSL text into
// the bytes stored under shaders/ in the release folder.
#pragma once

#include <string>

// Fills `stored` with the scrambled text and returns true, or returns false with
// a one-line reason in `error` for a text the code cannot carry: a zero byte
// (it would end the text) or a byte that no stored byte decodes to at its
// column (bytes above the modulus near the start of a line, control bytes far
// into a long line).
bool scrambleShaderText(const std::string &plain, std::string &stored, std::string &error);
