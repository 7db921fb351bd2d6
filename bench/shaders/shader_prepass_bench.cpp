// What the shader pre-pass costs: the show's five pairs through the pre-pass
// (macros, limits, the link rule) beside the same pairs through the back
// end's build (the driver's compile and link, the peer), in one run on the
// offscreen context; and the pre-pass alone on the files it refuses, which
// never reach the driver. Prints the median of the runs, in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/show_session.h"
#include "render/gfx.h"
#include "render/glsl_dialect.h"

namespace {

// A file that cannot be opened comes back as an empty string, with nothing reported here. Binary
// mode keeps the bytes as stored.
std::string sourceFile(const char *name) {
  std::ifstream in(std::string(VORLANTH_SHADER_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Times each call of work separately, so one slow run moves the median little. Needs runs of at
// least 1, as the middle element is read unconditionally. An even count takes the upper of the two
// middle times: 4 runs give index 2, the third smallest.
template <typename Work>
double medianMicroseconds(int runs, Work work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string repeated(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  ShowDescription show;
  show.startUp = false;
  if (argc > 1 && !gfx::parseBackend(argv[1], show.renderer)) {
    std::fprintf(stderr, "usage: shader_prepass_bench [legacy|modern] [runs]\n");
    return 2;
  }
  // Text that is not a number parses as 0 and is raised to 1, which keeps the median's
  // precondition. The count is the second argument, so giving it means naming a back end first.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  std::string error;
  if (!openShow(show, error)) {
    std::fprintf(stderr, "shader_prepass_bench: %s\n", error.c_str());
    return 1;
  }
  const char *const names[5][2] = {{"vertexshader.vsp", "fragmentshader.fsp"},
                                   {"clouds.vsp", "clouds.fsp"},
                                   {"bump.vsp", "bump.fsp"},
                                   {"watercolor.vsp", "watercolor.fsp"},
                                   {"rim.vsp", "rim.fsp"}};
  std::vector<std::string> pairs[5];
  // Read before any timing starts, so file access is in neither figure.
  for (int p = 0; p < 5; ++p) pairs[p] = {sourceFile(names[p][0]), sourceFile(names[p][1])};
  bool ok = true;
  // Once ok turns false, the && chain skips the remaining work and later runs time almost nothing.
  // The check of ok after both measurements keeps such figures from being printed.
  const double prepass = medianMicroseconds(runs, [&] {
    for (const auto &pair : pairs) {
      std::vector<std::string> tokens[2];
      std::string problem;
      ok = ok && gfx::preprocessGlsl(pair[0], tokens[0], problem) &&
           gfx::preprocessGlsl(pair[1], tokens[1], problem) &&
           gfx::checkGlslVaryings(tokens[0], tokens[1], problem);
    }
  });
  const double build = medianMicroseconds(runs, [&] {
    for (const auto &pair : pairs) ok = ok && gfx::buildProgram(pair[0], pair[1]).program != 0;
  });
  if (!ok) {
    std::fprintf(stderr, "shader_prepass_bench: a pair of the show's files failed\n");
    return 1;
  }
  std::printf("the show's five pairs (%s): pre-pass %.0f us, the driver's build %.0f us (%.1f %% of it)\n",
              gfx::backendName(show.renderer), prepass, build, 100.0 * prepass / build);

  // Each macro uses the one before it twice: A1 is x + x, A2 holds four x, and A40 would hold 2^40
  // of them from 41 short lines.
  std::string doubling = "#define A0 x\n";
  for (int i = 1; i <= 40; ++i)
    doubling += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " + A" +
                std::to_string(i - 1) + "\n";
  // The same doubling, but E0 expands to nothing: full expansion visits E0 2^40 times and yields
  // no tokens, so counting output alone would not bound the work.
  std::string empty = "#define E0\n";
  for (int i = 1; i <= 40; ++i)
    empty +=
        "#define E" + std::to_string(i) + " E" + std::to_string(i - 1) + " E" + std::to_string(i - 1) + "\n";
  // The last two grow by length, not by macros: 1 + 19,999 terms make 20,000, and 262,143 repeats
  // of four characters make 1,048,572 bytes before the ends are added.
  const struct {
    const char *name;
    std::string source;
  } refused[] = {
      {"40 doubling defines", doubling + "float y = A40;\n"},
      {"2^40 empty macros", empty + "E40\n"},
      {"a sum of 20,000 terms", "float y = 1.0" + repeated(" + 1.0", 19999) + ";\n"},
      {"1 MB of one statement", "float y = " + repeated("1.0+", 262143) + "1.0;\n"},
  };
  for (const auto &r : refused) {
    std::vector<std::string> tokens;
    std::string problem;
    // tokens and problem live outside the timed work, so the message left by the last run can be
    // printed beside the median.
    const double time = medianMicroseconds(runs, [&] { gfx::preprocessGlsl(r.source, tokens, problem); });
    std::printf("refused, %s: %.0f us (%s)\n", r.name, time, problem.c_str());
  }
  closeShow();
  return 0;
}
