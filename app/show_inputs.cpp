// The show's inputs, found once, and the refusal of them as outputs.
#include "app/show_inputs.h"

#include <utility>
#include <vector>

#include "platform/safe_file.h"
#include "platform/system.h"
#include "render/shaders.h"

// Looks the inputs up once, on first use, and compares a proposed output with each of them, so a
// later change of working directory does not alter which files are protected.
const ShowInputs &showInputs() {
  static const ShowInputs inputs{findDataFile("music.mp3"), findDataFile("shaders")};
  return inputs;
}

bool refuseShowInput(const std::string &output, std::string &error) {
  const ShowInputs &inputs = showInputs();
  std::vector<std::pair<std::string, std::string>> read = {{systemExecutablePath(), "the program itself"},
                                                           {inputs.music.path, "the show's music"}};
  for (const std::string &path : shaderFilePaths(inputs.shaders.path))
    read.push_back({path, "the shader file " + path});
  for (const auto &[path, what] : read) {
    // An empty path names no file to compare and is skipped. The first match in list order
    // (program, music, shaders) gives the reason; with no match, the error text stays untouched.
    if (path.empty() || !sameFile(output, path)) continue;
    error = "cannot write " + output + ": it is " + what + ", which the show reads";
    return false;
  }
  return true;
}
