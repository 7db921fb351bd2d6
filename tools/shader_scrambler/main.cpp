// shader_scrambler OUTPUT_DIR SOURCE...: writes every plain GLSL source,
// scrambled, under OUTPUT_DIR with the same file name. Refuses (exit 1) a
// source it cannot read or encode, naming it in one line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/shader_scrambler/scramble.h"

namespace {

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
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "shader_scrambler: cannot read %s\n", argv[i]);
      return 1;
    }
    std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string stored, error;
    if (plain.empty()) error = "empty shader source";
    if (!error.empty() || !scrambleShaderText(plain, stored, error)) {
      std::fprintf(stderr, "shader_scrambler: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    std::string outPath = outputDir + "/" + baseName(argv[i]);
    std::ofstream out(outPath, std::ios::binary);
    out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
    if (!out) {
      std::fprintf(stderr, "shader_scrambler: cannot write %s\n", outPath.c_str());
      return 1;
    }
  }
  return 0;
}
