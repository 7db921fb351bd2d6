// Fuzz target for the shader file reader: any bytes, read as a shader file
// (from memory, so that a run is not bound by file system calls) through the
// descrambler. The reader must never fail other than by an empty text, and a
// decoded text that the scrambler can encode must scramble and descramble back
// to itself. The decoded text is then translated for the modern renderer as
// both stages, which must end in a translation or one line of why not, and
// goes through the pre-pass and the link rule.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/glsl_dialect.h"
#include "render/shaders.h"
#include "tools/shader_scrambler/scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;  // a memory stream cannot be empty; readShaderFile covers empty files
  std::string input(reinterpret_cast<const char *>(data), size);
  std::FILE *file = fmemopen(input.data(), size, "rb");
  if (!file) std::abort();
  std::string text = readShaderText(file);
  std::fclose(file);
  // Every stored byte decodes to one byte (files above a megabyte are refused).
  if (size <= (1u << 20) && text.size() != size) std::abort();

  std::string stored, error;
  if (scrambleShaderText(text, stored, error)) {
    std::FILE *again = fmemopen(stored.data(), stored.size(), "rb");
    if (!again) std::abort();
    std::string back(stored.size(), '\0');
    bool read = descrambleShaderText(again, static_cast<long>(stored.size()), back.data());
    std::fclose(again);
    if (!read || back != text) std::abort();
  }

  // The pre-pass ends in its tokens or one line within its limits, and the
  // link rule reads any tokens, the file's as both stages.
  std::vector<std::string> tokens;
  std::string refused;
  if (gfx::preprocessGlsl(text, tokens, refused)) {
    if (tokens.size() > gfx::kGlslMaxTokens) std::abort();
    if (!gfx::checkGlslVaryings(tokens, tokens, refused) && refused.find("not written") == std::string::npos)
      std::abort();
  } else if (refused.empty() || refused.find('\n') != std::string::npos) {
    std::abort();
  }

  for (gfx::GlslStage stage : {gfx::GlslStage::Vertex, gfx::GlslStage::Fragment}) {
    std::string translated, problem;
    if (gfx::translateGlsl(text, stage, gfx::GlslTarget::Es300, translated, problem)
            ? translated.compare(0, 16, "#version 300 es\n") != 0
            : problem.empty() || problem.find('\n') != std::string::npos)
      std::abort();
  }
  return 0;
}
