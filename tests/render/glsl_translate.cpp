// One shader file of the show as the modern back end compiles it, on
// standard output: glsl_translate vertex|fragment core|es FILE. Status 1
// with one line when the file cannot be read or translated, 2 for a wrong
// command line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "render/glsl_dialect.h"

int main(int argc, char **argv) {
  const std::string stage = argc == 4 ? argv[1] : "", target = argc == 4 ? argv[2] : "";
  if ((stage != "vertex" && stage != "fragment") || (target != "core" && target != "es")) {
    std::fprintf(stderr, "usage: glsl_translate vertex|fragment core|es FILE\n");
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "glsl_translate: cannot read %s\n", argv[3]);
    return 1;
  }
  std::string out, problem;
  if (!gfx::translateGlsl(text.str(), stage == "vertex" ? gfx::GlslStage::Vertex : gfx::GlslStage::Fragment,
                          target == "es" ? gfx::GlslTarget::Es300 : gfx::GlslTarget::Desktop330, out,
                          problem)) {
    std::fprintf(stderr, "glsl_translate: %s: %s\n", argv[3], problem.c_str());
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
