// The shader program table and its loader. Needs a current GL context with the
// shader-object entry points (GLEW); without them nothing loads and every
// scene stays in fixed-function drawing.
#include "render/shaders.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/safe_file.h"
#include "render/shader_scramble.h"

// Turns pairs of scrambled shader files into linked GL programs, held in a table that scenes
// address by slot number. loadShaderPrograms resets the slots first, then takes them in order
// through reading, decoding, compiling and linking, and stops at the first failure with its reason
// in shaderLoadProblem. A program handle of 0 marks a slot with nothing to run: useShaderProgram
// then selects fixed-function drawing and the uniform setters return false.
ShaderProgramSlot shaderProgramTable[kShaderSlotCapacity];
int shaderSlotCount = 5;
std::string shaderLoadProblem;

namespace {

// Row i belongs to slot i, vertex file first. loadShaderPrograms indexes these rows up to
// shaderSlotCount, so the row count and that number have to change together.
const char *const shaderFileNames[5][2] = {
    {"vertexshader.vsp", "fragmentshader.fsp"}, {"clouds.vsp", "clouds.fsp"}, {"bump.vsp", "bump.fsp"},
    {"watercolor.vsp", "watercolor.fsp"},       {"rim.vsp", "rim.fsp"},
};

// Shader sources are a few kilobytes; anything far larger is not a shader and
// is refused before any allocation.
constexpr long maxShaderFileBytes = 1 << 20;

// These names are GLEW function pointers, null when the driver does not offer them; a single null
// one rules out the whole shader path.
bool shaderEntryPointsLoaded() {
  return glCreateShaderObjectARB && glShaderSourceARB && glCompileShaderARB && glGetObjectParameterivARB &&
         glGetInfoLogARB && glCreateProgramObjectARB && glAttachObjectARB && glLinkProgramARB &&
         glUseProgramObjectARB && glGetUniformLocationARB && glUniform4fvARB && glUniform1iARB;
}

// Returns false so that loadSlot can record the reason and give up in one statement.
bool slotFails(const std::string &problem) {
  shaderLoadProblem = problem;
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

// Both files are read before either is compiled, so an unreadable fragment file is reported ahead
// of a compile error in the vertex shader. The program object is created only after both compile;
// earlier failures leave the 0 set by loadShaderPrograms.
bool loadSlot(ShaderProgramSlot &slot) {
  slot.vertexShader = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
  slot.fragmentShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
  shaderLog("Loading shaders\n");
  const std::string *paths[2] = {&slot.vertexPath, &slot.fragmentPath};
  GLhandleARB shaders[2] = {slot.vertexShader, slot.fragmentShader};
  for (int i = 0; i < 2; ++i)
    if (!loadShaderSource(shaders[i], paths[i]->c_str()))
      return slotFails(*paths[i] + " is missing, empty or unreadable");
  for (int i = 0; i < 2; ++i)
    if (!compileShader(shaders[i]))
      return slotFails(*paths[i] + " does not compile: " + firstLine(getInfoLog(shaders[i])));
  slot.program = glCreateProgramObjectARB();
  glAttachObjectARB(slot.program, slot.vertexShader);
  glAttachObjectARB(slot.program, slot.fragmentShader);
  if (linkProgram(slot.program)) return true;
  // The log has to be fetched while the slot still holds the handle, which is cleared next.
  std::string log = getInfoLog(slot.program);
  // A program that failed to link cannot be made current; the slot falls back
  // to fixed-function drawing like every other failure.
  slot.program = 0;
  return slotFails(slot.vertexPath + " and " + slot.fragmentPath + " do not link: " + firstLine(log));
}

// Gives -1 for a slot out of range, absent entry points, a slot without a program, or a name GL
// does not know as an active uniform. The setters treat all four alike.
GLint uniformLocation(int slot, const char *name) {
  if (slot < 0 || slot >= kShaderSlotCapacity || !shaderEntryPointsLoaded()) return -1;
  GLhandleARB program = shaderProgramTable[slot].program;
  if (program == 0) return -1;
  return glGetUniformLocationARB(program, name);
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

bool loadShaderSource(GLhandleARB shader, const char *path) {
  shaderLog(std::string("loading shader ") + path + "\n");
  std::string text = readShaderFile(path);
  if (text.empty()) {
    shaderLog("Failed\n");
    return false;
  }
  // Handed over as a zero-terminated string: a decoded zero byte ends the text.
  const GLcharARB *source = text.c_str();
  glShaderSourceARB(shader, 1, &source, nullptr);
  shaderLog("Ok\n");
  return true;
}

std::string getInfoLog(GLhandleARB object) {
  // One buffer serves all calls, so the text is copied into a string before returning. GL may
  // write at most 9999 characters including the terminator; a longer log is cut.
  static char buffer[10000];
  GLsizei length = 0;
  glGetInfoLogARB(object, 9999, &length, buffer);
  if (length < 0) length = 0;
  return std::string(buffer, static_cast<size_t>(length));
}

bool compileShader(GLhandleARB shader) {
  shaderLog("Compile shader\n");
  glCompileShaderARB(shader);
  GLint status = 0;
  glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
  shaderLog(status == 1 ? std::string("\n") : getInfoLog(shader) + "\n");
  return status == 1;
}

bool linkProgram(GLhandleARB program) {
  glLinkProgramARB(program);
  shaderLog("Linking program\n");
  GLint status = 0;
  glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
  shaderLog(status != 0 ? std::string("Ok\n") : getInfoLog(program));
  return status == 1;
}

std::vector<std::string> shaderFilePaths(const std::string &folder) {
  std::vector<std::string> paths;
  for (const auto &names : shaderFileNames)
    for (const char *name : names) paths.push_back(folder + "/" + name);
  return paths;
}

bool loadShaderPrograms(const std::string &folder) {
  // Handles are cleared in a pass of their own, before any loading, so that an early return leaves
  // the failed slot and those after it at 0 even if an earlier load had filled them.
  for (int i = 0; i < shaderSlotCount; ++i) {
    ShaderProgramSlot &slot = shaderProgramTable[i];
    slot.vertexPath = folder + "/" + shaderFileNames[i][0];
    slot.fragmentPath = folder + "/" + shaderFileNames[i][1];
    slot.program = 0;
  }
  shaderLoadProblem.clear();
  if (!shaderEntryPointsLoaded()) {
    shaderLoadProblem = "this OpenGL has no shader objects";
    return false;
  }
  for (int i = 0; i < shaderSlotCount; ++i) {
    if (!loadSlot(shaderProgramTable[i])) return false;
  }
  return true;
}

bool setUniformVec4(int slot, const char *name, const Vector4 &value) {
  GLint location = uniformLocation(slot, name);
  if (location < 0) return false;
  // GL reads four floats starting at x, so Vector4 must keep x, y, z and w adjacent and in this
  // order.
  glUniform4fvARB(location, 1, &value.x);
  return true;
}

bool setUniformInt(int slot, const char *name, int value) {
  GLint location = uniformLocation(slot, name);
  if (location < 0) return false;
  glUniform1iARB(location, value);
  return true;
}

void useShaderProgram(int slot) {
  if (!glUseProgramObjectARB) return;
  bool valid = slot >= 0 && slot < kShaderSlotCapacity;
  // An index outside the table selects program 0, just as an unloaded slot does.
  glUseProgramObjectARB(valid ? shaderProgramTable[slot].program : 0);
}

void useFixedFunction() {
  if (glUseProgramObjectARB) glUseProgramObjectARB(0);
}
