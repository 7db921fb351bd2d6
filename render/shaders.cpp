// The shader program table and its loader. Needs a drawing context with
// shader programs; without them nothing loads and every scene stays in the
// fixed pipeline's drawing.
#include "render/shaders.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/safe_file.h"
#include "render/glsl_dialect.h"
#include "render/render_context.h"
#include "render/shader_scramble.h"

namespace {

const char *const shaderFileNames[kShaderSlotCount][2] = {
    {"vertexshader.vsp", "fragmentshader.fsp"}, {"clouds.vsp", "clouds.fsp"}, {"bump.vsp", "bump.fsp"},
    {"watercolor.vsp", "watercolor.fsp"},       {"rim.vsp", "rim.fsp"},
};

// Shader sources are a few kilobytes; anything far larger is not a shader and
// is refused before any allocation.
constexpr long maxShaderFileBytes = 1 << 20;

bool slotFails(const std::string &problem) {
  renderContext().shaderLoadProblem = problem;
  return false;
}

// The first line of a compiler or linker log, for a one-line message.
std::string firstLine(const std::string &log) {
  // Leading blank lines are skipped: "\n0:3: error\nmore" starts at 1, the next line break is at
  // 11, and 10 characters come back. Without a later break the count is huge and substr stops at
  // the end of the log.
  size_t start = log.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "no log";
  return log.substr(start, log.find_first_of("\r\n", start) - start);
}

// Reads one file of a slot; empty when it cannot be read.
std::string loadShaderSource(const std::string &path) {
  shaderLog("loading shader " + path + "\n");
  std::string text = readShaderFile(path.c_str());
  shaderLog(text.empty() ? "Failed\n" : "Ok\n");
  return text;
}

// The progress log of a build: an empty line for each stage that compiled,
// the compiler's log for one that did not, then the link.
void logBuild(const gfx::ProgramBuild &build) {
  if (!build.program && build.failedStep == gfx::BuildStep::Translate) return;
  const bool compileFailed = !build.program && build.failedStep == gfx::BuildStep::Compile;
  for (int i = 0; i < (compileFailed ? build.failedStage : 2); ++i) shaderLog("Compile shader\n\n");
  if (compileFailed)
    shaderLog("Compile shader\n" + build.log + "\n");
  else
    shaderLog("Linking program\n" + (build.program ? std::string("Ok\n") : build.log));
}

bool loadSlot(ShaderProgramSlot &slot) {
  shaderLog("Loading shaders\n");
  const std::string *paths[2] = {&slot.vertexPath, &slot.fragmentPath};
  std::string sources[2];
  for (int i = 0; i < 2; ++i) {
    sources[i] = loadShaderSource(*paths[i]);
    if (sources[i].empty()) return slotFails(*paths[i] + " is missing, empty or unreadable");
  }
  // Both back ends hand the driver only what passes the pre-pass, which
  // bounds the driver's work.
  std::vector<std::string> tokens[2];
  std::string problem;
  for (int i = 0; i < 2; ++i)
    if (!gfx::preprocessGlsl(sources[i], tokens[i], problem))
      return slotFails(*paths[i] + " is refused: " + problem);
  const gfx::ProgramBuild build = gfx::buildProgram(sources[0], sources[1]);
  logBuild(build);
  // The files' own dialect decides what links, on either back end.
  if (build.program && !gfx::checkGlslVaryings(tokens[0], tokens[1], problem))
    return slotFails(slot.vertexPath + " and " + slot.fragmentPath + " do not link: " + problem);
  slot.program = build.program;
  if (build.program) return true;
  const std::string &failed = *paths[build.failedStage];
  switch (build.failedStep) {
    case gfx::BuildStep::Translate: return slotFails(failed + " does not translate: " + build.log);
    case gfx::BuildStep::Compile: return slotFails(failed + " does not compile: " + firstLine(build.log));
    case gfx::BuildStep::Link: break;
  }
  return slotFails(slot.vertexPath + " and " + slot.fragmentPath + " do not link: " + firstLine(build.log));
}

// The slot's program when it is one of the table's; 0 otherwise.
gfx::Program slotProgram(int slot) {
  return slot >= 0 && slot < kShaderSlotCount ? shaderSlot(slot).program : 0;
}

int uniformLocation(int slot, const char *name) {
  const gfx::Program program = slotProgram(slot);
  return program ? gfx::uniformLocation(program, name) : -1;
}

}  // namespace

void shaderLog(const std::string &text) {
  // Evaluated once, at the first call; changing the environment variable later has no effect.
  static const bool enabled = [] {
    const char *value = std::getenv("VORLANTH_SHADER_LOG");
    return value && std::strcmp(value, "1") == 0;
  }();
  if (enabled) std::fputs(text.c_str(), stderr);
}

bool descrambleShaderText(std::FILE *file, long size, char *out) {
  // The column is raised before decoding, so the first byte of a line has column 1. A stored 111
  // there gives (111 + 151 - 1) % 251 = 10, a line feed, which sets the column back to 0 and makes
  // the next byte column 1 again.
  int column = 0;
  for (long i = 0; i < size; ++i) {
    int stored = std::fgetc(file);
    if (stored == EOF) return false;
    ++column;
    unsigned char plain = descrambleShaderByte(stored, column);
    out[i] = static_cast<char>(plain);
    if (plain == '\n') column = 0;
  }
  return true;
}

std::string readShaderFile(const char *path) {
  // A regular file only: a FIFO would wait for a writer forever.
  std::string error;
  std::FILE *file = openRegularFile(path, error);
  if (!file) return {};
  std::string text = readShaderText(file);
  std::fclose(file);
  return text;
}

std::string readShaderText(std::FILE *file) {
  // Stays -1 when seeking fails, and ftell also reports failure as -1, so the size check below
  // turns both into an empty text, as it does an empty file.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::string text;
  if (size > 0 && size <= maxShaderFileBytes && std::fseek(file, 0, SEEK_SET) == 0) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    if (descrambleShaderText(file, size, buffer.data())) text.assign(buffer.data(), size);
  }
  return text;
}

std::vector<std::string> shaderFilePaths(const std::string &folder) {
  std::vector<std::string> paths;
  for (const auto &names : shaderFileNames)
    for (const char *name : names) paths.push_back(folder + "/" + name);
  return paths;
}

const ShaderProgramSlot &shaderSlot(int slot) {
  static const ShaderProgramSlot none;
  return slot >= 0 && slot < kShaderSlotCount ? renderContext().shaderSlots[slot] : none;
}

const std::string &shaderLoadProblem() { return renderContext().shaderLoadProblem; }

bool loadShaderPrograms(const std::string &folder) {
  RenderContext &context = renderContext();
  for (int i = 0; i < kShaderSlotCount; ++i) {
    ShaderProgramSlot &slot = context.shaderSlots[i];
    slot.vertexPath = folder + "/" + shaderFileNames[i][0];
    slot.fragmentPath = folder + "/" + shaderFileNames[i][1];
    slot.program = 0;
  }
  context.shaderLoadProblem.clear();
  if (!gfx::hasShaderPrograms()) {
    context.shaderLoadProblem = "this OpenGL has no shader objects";
    return false;
  }
  for (ShaderProgramSlot &slot : context.shaderSlots)
    if (!loadSlot(slot)) return false;
  return true;
}

bool setUniformVec4(int slot, const char *name, const Vector4 &value) {
  const int location = uniformLocation(slot, name);
  if (location < 0) return false;
  const float v[4] = {value.x, value.y, value.z, value.w};
  gfx::uniform(location, v);
  return true;
}

bool setUniformInt(int slot, const char *name, int value) {
  const int location = uniformLocation(slot, name);
  if (location < 0) return false;
  gfx::uniform(location, value);
  return true;
}

void useShaderProgram(int slot) { gfx::useProgram(slotProgram(slot)); }

void useFixedFunction() { gfx::useProgram(0); }
