// shader_scrambler OUTPUT_DIR SOURCE...: writes every plain GLSL source,
// scrambled, under OUTPUT_DIR with the same file name. Refuses (exit 1) a
// source it cannot read or encode, naming it in one line.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "tools/shader_scrambler/scramble.h"

namespace {

// The show reads no shader file larger than 1 MB.
constexpr size_t kMaxSourceBytes = 1 << 20;

std::string baseName(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: shader_scrambler OUTPUT_DIR SOURCE...\n");
    return 2;
  }
  std::string outputDir = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> source;
    std::string stored, error;
    if (!readFileBounded(argv[i], kMaxSourceBytes, source, error)) {
      std::fprintf(stderr, "shader_scrambler: %s\n", error.c_str());
      return 1;
    }
    const std::string plain(source.begin(), source.end());
    if (plain.empty()) error = "empty shader source";
    if (!error.empty() || !scrambleShaderText(plain, stored, error)) {
      std::fprintf(stderr, "shader_scrambler: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    std::string outPath = outputDir + "/" + baseName(argv[i]);
    if (!writeFileSafely(outPath, stored, error)) {
      std::fprintf(stderr, "shader_scrambler: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
