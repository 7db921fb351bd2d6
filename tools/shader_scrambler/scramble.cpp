// Scrambling by search: for each byte, the smallest stored value that the
// show's own descrambler decodes back to it, so the two can never disagree.
#include "tools/shader_scrambler/scramble.h"

#include "render/shader_scramble.h"

namespace {

int storedByteFor(unsigned char plain, int column) {
  for (int stored = 0; stored < 256; ++stored) {
    if (descrambleShaderByte(stored, column) == plain) return stored;
  }
  return -1;
}

}  // namespace

bool scrambleShaderText(const std::string &plain, std::string &stored, std::string &error) {
  stored.clear();
  stored.reserve(plain.size());
  int line = 1;
  int column = 0;
  for (char c : plain) {
    unsigned char byte = static_cast<unsigned char>(c);
    ++column;
    if (byte == 0) {
      error = "line " + std::to_string(line) + ": a zero byte would end the shader text";
      return false;
    }
    int code = storedByteFor(byte, column);
    if (code < 0) {
      error = "line " + std::to_string(line) + " column " + std::to_string(column) + ": byte " +
              std::to_string(byte) + " cannot be encoded at this column";
      return false;
    }
    stored.push_back(static_cast<char>(code));
    if (byte == '\n') {
      column = 0;
      ++line;
    }
  }
  return true;
}
