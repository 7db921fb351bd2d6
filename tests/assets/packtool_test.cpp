// packtool's pictures come out upright: a bitmap (rows held bottom-up) and a
// compressed picture (rows held top first) of the same two-band picture both
// give a PNG whose top rows are the picture's top band.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "tests/assets/pack_fixtures.h"

namespace {

int runPacktool(const std::string &command, const std::string &pack, const std::string &name,
                const std::string &out) {
  const pid_t child = fork();
  if (child == 0) {
    execl(VORLANTH_PACKTOOL, "packtool", command.c_str(), pack.c_str(), name.c_str(), out.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Packtool, ExtractsBitmapsAndCompressedPicturesUpright) {
  TextureEntry bitmap;
  bitmap.name = "BANDS.BMP";
  bitmap.image = bitmapFile(twoBandPicture(8, 8));
  const std::string dir = ::testing::TempDir();
  const std::string pack = dir + "/packtool_bands.pack";
  std::string error;
  ASSERT_TRUE(writeFileSafely(pack, writeTexturePack({bitmap, compressedEntry("BANDS.VKL", 8, 8)}), error))
      << error;

  for (const char *name : {"BANDS.BMP", "BANDS.VKL"}) {
    const std::string out = dir + "/packtool_" + name + ".png";
    ASSERT_EQ(runPacktool("extract", pack, name, out), 0) << name;
    PngPicture picture;
    ASSERT_TRUE(readPng(out, 3, picture, error)) << error;
    ASSERT_EQ(picture.width, 8);
    // The top band is red (230, 60, 20), the bottom one blue (20, 60, 230).
    EXPECT_GT(picture.data[0], picture.data[2] + 100) << name << ": the top row is not the top band";
    const size_t last = (static_cast<size_t>(picture.height) - 1) * picture.width * 3;
    EXPECT_GT(picture.data[last + 2], picture.data[last] + 100)
        << name << ": the bottom row is not the bottom band";
  }
}

}  // namespace
