// Fuzz target for the shader file reader: any bytes, stored as a shader file
// and read back through the descrambler. The reader must never fail other than
// by an empty text, and a decoded text that the scrambler can encode must
// scramble and descramble back to itself.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/shaders.h"
#include "tools/shader_scrambler/scramble.h"

namespace {

// One scratch file for the whole run, removed at exit.
char scratchName[] = "/tmp/vorlanth_fuzz_shader_XXXXXX";

const char *scratchPath() {
  static const bool made = [] {
    int fd = mkstemp(scratchName);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { unlink(scratchName); });
    return true;
  }();
  return made ? scratchName : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *path = scratchPath();
  std::FILE *file = path ? std::fopen(path, "wb") : nullptr;
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::string text = readShaderFile(path);
  // Every stored byte decodes to one byte (files above a megabyte are refused).
  if (size <= (1u << 20) && text.size() != size) std::abort();

  std::string stored, error;
  if (scrambleShaderText(text, stored, error)) {
    std::FILE *again = std::tmpfile();
    std::fwrite(stored.data(), 1, stored.size(), again);
    std::rewind(again);
    std::string back(stored.size(), '\0');
    bool read = descrambleShaderText(again, static_cast<long>(stored.size()), back.data());
    std::fclose(again);
    if (!read || back != text) std::abort();
  }
  return 0;
}
