// The shader files: the scramble code both ways, the readers' refusals, the
// slot order of the loader on the real sources, and the uniform setters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "render/shaders.h"
#include "tests/meshes/fixture_assets.h"
#include "tests/support/gl_context.h"
#include "tools/shader_scrambler/scramble.h"

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Decodes stored bytes through the show's own reader path (a real FILE).
std::string descrambled(const std::string &stored) {
  std::FILE *file = std::tmpfile();
  std::fwrite(stored.data(), 1, stored.size(), file);
  std::rewind(file);
  std::string out(stored.size(), '\0');
  EXPECT_TRUE(descrambleShaderText(file, static_cast<long>(stored.size()), out.data()));
  std::fclose(file);
  return out;
}

// The real sources, scrambled, in a scratch working directory.
class ShaderFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    requireGlContext();
    enterScratchShaderFolder();
  }
  void TearDown() override {
    useFixedFunction();
    leaveScratchShaderFolder();
  }
  std::array<GLhandleARB, 5> programs() const {
    std::array<GLhandleARB, 5> p{};
    for (int i = 0; i < 5; ++i) p[i] = shaderSlot(i).program;
    return p;
  }
};

}  // namespace

TEST(ShaderScramble, RoundTripOverEveryByteTheSourcesUseAtManyColumns) {
  std::set<unsigned char> used;
  for (const char *name : shaderNames)
    for (char c : shaderSource(name)) used.insert(static_cast<unsigned char>(c));
  ASSERT_TRUE(used.count('\n'));
  // Every byte the sources use, at every column from 1 to 120 (longer than any
  // source line), each line ended by a line feed that restarts the column.
  std::string text;
  for (unsigned char c : used) {
    if (c == '\n') continue;
    text += std::string(120, static_cast<char>(c)) + "\n";
  }
  EXPECT_EQ(descrambled(scrambled(text)), text);
  for (const char *name : shaderNames) {
    std::string source = shaderSource(name);
    EXPECT_EQ(descrambled(scrambled(source)), source) << name;
  }
}

TEST(ShaderScramble, LineFeedRestartsTheColumn) {
  std::string stored = scrambled("aa\naa");
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_NE(stored[0], stored[1]);  // the same letter in columns 1 and 2
  EXPECT_EQ(stored[0], stored[3]);  // column 1 again after the line feed
  EXPECT_EQ(stored[1], stored[4]);
}

TEST(ShaderScramble, RefusesWhatItCannotCarry) {
  std::string stored, error;
  // Above the modulus at column 1, and a control byte far into a long line.
  EXPECT_FALSE(scrambleShaderText("\xff\n", stored, error));
  EXPECT_NE(error.find("line 1 column 1:"), std::string::npos) << error;
  EXPECT_FALSE(scrambleShaderText("\n" + std::string(499, ' ') + "\x01\n", stored, error));
  EXPECT_NE(error.find("line 2 column 500:"), std::string::npos) << error;
  EXPECT_FALSE(scrambleShaderText(std::string("void main()\n{\0}\n", 16), stored, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(ShaderFiles, UnreadableFilesGiveAnEmptyText) {
  fs::path dir = fs::temp_directory_path() / ("vorlanth_shader_read_" + std::to_string(getpid()));
  fs::create_directories(dir);
  writeFile(dir / "empty.vsp", "");
  EXPECT_EQ(readShaderFile((dir / "missing.vsp").c_str()), "");
  EXPECT_EQ(readShaderFile((dir / "empty.vsp").c_str()), "");
  EXPECT_EQ(readShaderFile(dir.c_str()), "");  // a directory opens but does not read
  writeFile(dir / "ok.vsp", scrambled("void main() {}\n"));
  EXPECT_EQ(readShaderFile((dir / "ok.vsp").c_str()), "void main() {}\n");
  fs::remove_all(dir);
}

TEST_F(ShaderFolder, AllFiveProgramsCompileAndLink) {
  EXPECT_TRUE(loadShaderPrograms());
  for (GLhandleARB p : programs()) EXPECT_NE(p, 0u);
  EXPECT_EQ(shaderSlot(2).vertexPath, "shaders/bump.vsp");
  EXPECT_EQ(shaderSlot(2).fragmentPath, "shaders/bump.fsp");
}

TEST_F(ShaderFolder, LoadingStopsAtTheFirstBrokenSlot) {
  struct Case {
    const char *file;
    std::string bytes;  // stored as they stand, not scrambled
    int firstUnloaded;
  };
  const Case cases[] = {
      {"clouds.fsp", "\x01\x7f garbage \xff\xfe", 1},  // decodes to junk: no compile
      {"clouds.vsp", "", 1},                           // empty file
      {"vertexshader.vsp", scrambled("#version 110\nvoid main() { gl_Position = 1; }\n"), 0},
      // Compiles but does not link: the fragment stage has no main.
      {"rim.fsp", scrambled("#version 110\nvoid other() {}\n"), 4},
  };
  for (const Case &c : cases) {
    std::string original = readFile(fs::path("shaders") / c.file);
    writeFile(fs::path("shaders") / c.file, c.bytes);
    EXPECT_FALSE(loadShaderPrograms()) << c.file;
    auto p = programs();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i] != 0, i < c.firstUnloaded) << c.file << " slot " << i;
    writeFile(fs::path("shaders") / c.file, original);
  }
  fs::remove_all("shaders");
  EXPECT_FALSE(loadShaderPrograms());
  for (GLhandleARB p : programs()) EXPECT_EQ(p, 0u);
  // With no program every setter fails and binding falls back to fixed function.
  EXPECT_FALSE(setUniformInt(2, "diffuseMap", 0));
  useShaderProgram(0);
  EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
}

TEST_F(ShaderFolder, SettersOnlySetUniformsTheSlotProgramHas) {
  ASSERT_TRUE(loadShaderPrograms());
  useShaderProgram(0);
  const Vector4 light{2, 1, 0, 1};
  EXPECT_TRUE(setUniformVec4(0, "lightPos", light));
  // Slot 1 (clouds) has no "lightPos": false, and the current program keeps its value.
  EXPECT_FALSE(setUniformVec4(1, "lightPos", Vector4{9, 9, 9, 9}));
  EXPECT_FALSE(setUniformInt(1, "bumpMap", 1));
  GLfloat read[4] = {};
  glGetUniformfvARB(shaderSlot(0).program, glGetUniformLocationARB(shaderSlot(0).program, "lightPos"), read);
  EXPECT_EQ(read[0], 2);
  EXPECT_EQ(read[1], 1);
  EXPECT_EQ(read[3], 1);
  useShaderProgram(2);
  EXPECT_TRUE(setUniformInt(2, "diffuseMap", 0));
  EXPECT_TRUE(setUniformInt(2, "bumpMap", 1));
  EXPECT_TRUE(setUniformVec4(2, "eyePos", Vector4{0, 0, 2, 1}));
  EXPECT_TRUE(setUniformVec4(2, "lightPos", Vector4{0.5f, 0.2f, -0.5f, 1}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
