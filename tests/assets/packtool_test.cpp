// packtool on hand-made packs: pictures come out upright; a damaged pack
// leaves the target as it was; a wrong command line is status 2; a damaged
// mesh pack is reported once, as a mesh pack.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "tests/assets/pack_fixtures.h"

namespace {

// The status stays -1 unless the child exited by itself, so a failed pipe or fork, or a tool
// killed by a signal, cannot match the 0, 1 or 2 that the tests expect.
struct Outcome {
  int status = -1;
  std::string errors;  // standard error
};

// Runs packtool with `args`; standard output is dropped. Standard error comes
// back through a pipe, so tests that run at once never share a file.
Outcome runPacktool(const std::vector<std::string> &args) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    // The child leaves through _exit, because a normal exit would run the test program's own exit
    // handlers and flush its copied buffers a second time. The codes 126 and 127 stay clear of the
    // tool's 0, 1 and 2.
    if (null < 0 || dup2(errors[1], 2) < 0 || dup2(null, 1) < 0) _exit(126);
    close(errors[0]);
    // execv wants mutable pointers and a null at the end. The characters still belong to the
    // strings in `args`, which outlive the call.
    std::vector<char *> argv{const_cast<char *>("packtool")};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(VORLANTH_PACKTOOL, argv.data());
    _exit(127);
  }
  // The parent must drop its copy of the write end before reading; while it is open, read would
  // wait for more data and not return 0 at the child's exit.
  close(errors[1]);
  Outcome outcome;
  char chunk[4096];
  // Reads until end of file before waiting for the child. Waiting first could hang, with the child
  // blocked on a full pipe. A read interrupted by a signal is tried again.
  for (ssize_t n; (n = read(errors[0], chunk, sizeof chunk)) != 0;) {
    if (n > 0)
      outcome.errors.append(chunk, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(errors[0]);
  int status = 0;
  // The `child > 0` test matters after a failed fork: waitpid(-1) would wait for any child at all.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  return outcome;
}

// A file that cannot be opened gives an empty string, which also differs from the "keep\n" marker.
std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string writePack(const std::string &name, const std::vector<uint8_t> &bytes) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(writeFileSafely(path, bytes, error)) << error;
  return path;
}

// Overwrites four bytes in place, lowest byte first; the vector must already reach `at` + 4.
void putU32(std::vector<uint8_t> &bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(Packtool, ExtractsBitmapsAndCompressedPicturesUpright) {
  TextureEntry bitmap;
  bitmap.name = "BANDS.BMP";
  bitmap.image = bitmapFile(twoBandPicture(8, 8));
  const std::string pack =
      writePack("packtool_bands.pack", writeTexturePack({bitmap, compressedEntry("BANDS.VKL", 8, 8)}));

  for (const char *name : {"BANDS.BMP", "BANDS.VKL"}) {
    const std::string out = ::testing::TempDir() + "/packtool_" + name + ".png";
    ASSERT_EQ(runPacktool({"extract", pack, name, out}).status, 0) << name;
    PngPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(out, 3, picture, error)) << error;
    ASSERT_EQ(picture.width, 8);
    // The top band is red (230, 60, 20), the bottom one blue (20, 60, 230).
    EXPECT_GT(picture.data[0], picture.data[2] + 100) << name << ": the top row is not the top band";
    // Start of the last row at three bytes a pixel: (8 - 1) * 8 * 3 = 168, so red is byte 168 and
    // blue byte 170. The margin of 100 leaves room for compression loss, as the bands differ by
    // 210 in both channels.
    const size_t last = (static_cast<size_t>(picture.height) - 1) * picture.width * 3;
    EXPECT_GT(picture.data[last + 2], picture.data[last] + 100)
        << name << ": the bottom row is not the bottom band";
  }
}

// The small pack with a 16 x 16 first entry (big enough for an icon); the
// damage in each case lies after that entry, so a tool that wrote as it read
// would already have replaced the target.
TEST(Packtool, DamagedPackLeavesTheTargetAsItWas) {
  struct Case {
    const char *what;
    // Gets both forms of the pack: a case either edits the finished bytes, or edits an entry and
    // writes the pack anew, so that the damage sits inside one image.
    void (*damage)(std::vector<TextureEntry> &entries, std::vector<uint8_t> &bytes);
    bool icon;
  } cases[] = {
      {"one byte after the last image", [](auto &, auto &b) { b.push_back(0); }, false},
      {"cut short in the last image", [](auto &, auto &b) { b.resize(b.size() - 10); }, false},
      {"a compressed length of 0xFFFFFFFF",
       [](auto &e, auto &b) {
         putU32(e[4].image, 0, 0xFFFFFFFFu);
         b = writeTexturePack(e);
       },
       false},
      {"a later picture of width 0",
       [](auto &e, auto &b) {
         // Byte 18 of a bitmap file is its width: 14 bytes of file header, then the 4-byte size of
         // the info header.
         putU32(e[3].image, 18, 0);
         b = writeTexturePack(e);
       },
       true},
  };
  const std::string out = ::testing::TempDir() + "/packtool_target.png";
  for (const Case &c : cases) {
    std::vector<TextureEntry> entries = smallTextureEntries();
    entries[0] = bitmapEntry("A.BMP", 16, 16, 0);
    std::vector<uint8_t> bytes = writeTexturePack(entries);
    // The empty second argument is a placeholder for the pack's path, filled in once for the sound
    // pack and once for the damaged one.
    const std::vector<std::string> command = c.icon ? std::vector<std::string>{"icon", "", "A.BMP", "16", out}
                                                    : std::vector<std::string>{"extract", "", "A.BMP", out};
    std::vector<std::string> args = command;
    args[1] = writePack("packtool_sound.pack", bytes);
    std::string error;
    ASSERT_TRUE(writeFileSafely(out, std::string("keep\n").data(), 5, error)) << error;
    // The same command must first succeed and replace the marker. Without this, a tool that wrote
    // nothing at all would pass the check on the damaged pack.
    ASSERT_EQ(runPacktool(args).status, 0) << c.what << ": the undamaged pack";
    ASSERT_NE(fileText(out), "keep\n") << c.what << ": the undamaged pack wrote nothing";

    c.damage(entries, bytes);
    args[1] = writePack("packtool_damaged.pack", bytes);
    ASSERT_TRUE(writeFileSafely(out, std::string("keep\n").data(), 5, error)) << error;
    const Outcome outcome = runPacktool(args);
    EXPECT_EQ(outcome.status, 1) << c.what;
    // rfind with position 0 is a "starts with" test, as it looks for a match at the very start.
    EXPECT_EQ(outcome.errors.rfind("packtool: " + args[1] + ": texture pack", 0), 0u)
        << c.what << ": " << outcome.errors;
    // The first newline is also the last character, so there is exactly one line. Empty output
    // would pass here too, npos being equal to 0 - 1, but it fails the prefix check above.
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << c.what << ": " << outcome.errors;
    EXPECT_EQ(fileText(out), "keep\n") << c.what << ": the target was replaced";
  }
}

TEST(Packtool, WrongCommandLinesAreStatusTwo) {
  const std::string pack = writePack("packtool_small.pack", writeTexturePack(smallTextureEntries()));
  const std::string out = ::testing::TempDir() + "/packtool_unused.png";
  struct Case {
    std::vector<std::string> args;
    const char *line;
  } cases[] = {
      {{"icon", pack, "A.BMP", "16", ""}, "packtool: the output file name is empty"},
      {{"extract", pack, "A.BMP", ""}, "packtool: the output file name is empty"},
      {{"extract", "", "A.BMP", out}, "packtool: the pack file name is empty"},
      {{"icon", pack, "A.BMP", "15", out}, "packtool: icon size '15' is not a number from 16 to 1024"},
      {{"extract", pack, "A.BMP"}, "packtool: extract takes FILE NAME OUT.png"},
      {{"unpack", pack}, "packtool: unknown command 'unpack'"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = runPacktool(c.args);
    EXPECT_EQ(outcome.status, 2) << c.line;
    EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), c.line);
    // The leading newline in the pattern makes the usage text start on a line of its own, after
    // the error line.
    EXPECT_NE(outcome.errors.find("\nusage: packtool list FILE\n"), std::string::npos) << outcome.errors;
  }
}

// A mesh pack read as a texture pack stops within its first entries; the
// line is the mesh pack's own error, not the texture pack's attempt.
TEST(Packtool, DamagedMeshPackIsReportedAsAMeshPack) {
  std::vector<uint8_t> bytes = writeMeshPack(smallMeshEntries());
  // Losing three bytes at the end damages the last mesh, so the message has to name mesh 1,
  // "QUAD".
  bytes.resize(bytes.size() - 3);
  const std::string pack = writePack("packtool_meshes.pack", bytes);
  const Outcome outcome = runPacktool({"list", pack});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors.rfind(
                "packtool: " + pack + ": mesh pack (resource 777), mesh 1 \"QUAD\": ends after ", 0),
            0u)
      << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  EXPECT_EQ(outcome.errors.find("texture pack"), std::string::npos) << outcome.errors;
}

}  // namespace
