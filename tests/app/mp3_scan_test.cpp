// The MP3 scan on made-up streams: how long the valid frames from the start
// play, where they end, what the loader keeps, and what it says about the rest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/mp3_probe.h"

namespace fs = std::filesystem;

namespace {

// Layer III frames of silence: MPEG 1 at 128 kbit/s and 44.1 kHz (417 bytes,
// 1152 samples) and MPEG 2 at 64 kbit/s and 22.05 kHz (208 bytes, 576 samples).
std::string mpeg1Frames(int count) {
  std::string frame(417, '\0');
  frame.replace(0, 4, "\xFF\xFB\x90\x00", 4);
  std::string frames;
  for (int i = 0; i < count; ++i) frames += frame;
  return frames;
}

std::string mpeg2Frames(int count) {
  std::string frame(208, '\0');
  frame.replace(0, 4, "\xFF\xF3\x80\x00", 4);
  std::string frames;
  for (int i = 0; i < count; ++i) frames += frame;
  return frames;
}

// LAME's info frame: an MPEG 1 frame with "Info" after the stereo side information.
std::string infoFrame() { return mpeg1Frames(1).replace(36, 4, "Info"); }

std::string id3v2Tag(int payload) {
  std::string tag = std::string("ID3\x04\x00\x00", 6);
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((payload >> shift) & 0x7F);
  return tag + std::string(static_cast<size_t>(payload), 'T');
}

std::string id3v1Tag() { return "TAG" + std::string(125, 'x'); }

class Mp3Scanning : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/mp3_scan_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string &name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(Mp3Scanning, MeasuresTheValidFramesAndKeepsJustThose) {
  const std::string cut = mpeg1Frames(1).substr(0, 100);
  const uint64_t boundFrames = kMp3ScanBytes / 417;
  struct Case {
    const char *what;
    std::string bytes;
    int64_t durationMs;
    uint64_t dataBytes;
    const char *problem;
  } cases[] = {
      {"ten frames", mpeg1Frames(10), 261, 4170, ""},
      {"an info frame plays no time", infoFrame() + mpeg1Frames(10), 261, 4587, ""},
      {"a tag and zero padding in front", id3v2Tag(3000) + std::string(100, '\0') + mpeg1Frames(10), 261,
       7280, ""},
      {"an ID3v1 tag at the end", mpeg1Frames(10) + id3v1Tag(), 261, 4170, ""},
      {"MPEG 2 frames", mpeg2Frames(20), 522, 4160, ""},
      // The frame before other bytes may hold some of them: it is left out.
      {"zeros after the frames", mpeg1Frames(10) + std::string(65536, '\0'), 235, 3753,
       "not MP3 after its frames"},
      {"a tag too many at the end", mpeg1Frames(10) + id3v1Tag() + "x", 235, 3753,
       "not MP3 after its frames"},
      {"another stream after the frames", mpeg1Frames(10) + mpeg2Frames(10), 235, 3753,
       "not MP3 after its frames"},
      {"cut short inside a frame", mpeg1Frames(10) + cut, 261, 4170, "cut short inside an MP3 frame"},
      {"frames past the bound", mpeg1Frames(static_cast<int>(boundFrames) + 20),
       static_cast<int64_t>(boundFrames * 1152 * 1000 / 44100), boundFrames * 417,
       "larger than 33554432 bytes"},
  };
  for (const Case &c : cases) {
    const std::string file = path("music.mp3");
    std::ofstream(file, std::ios::binary) << c.bytes;
    Mp3Scan scan;
    std::string problem;
    EXPECT_TRUE(scanMp3(file, scan, problem)) << c.what;
    EXPECT_EQ(scan.durationMs, c.durationMs) << c.what;
    EXPECT_EQ(scan.dataBytes, c.dataBytes) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what;
    // The loader keeps the same stretch, from the file's first byte.
    std::vector<uint8_t> stream;
    Mp3Scan loaded;
    EXPECT_TRUE(loadMp3(file, loaded, stream, problem)) << c.what;
    EXPECT_EQ(loaded.dataBytes, c.dataBytes) << c.what;
    EXPECT_TRUE(std::string(stream.begin(), stream.end()) == c.bytes.substr(0, c.dataBytes)) << c.what;
  }
}

TEST_F(Mp3Scanning, SaysWhyAFileDoesNotPlay) {
  const std::string fifo = path("fifo.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(path("text.mp3")) << "not music";
  std::ofstream(path("one-frame.mp3"), std::ios::binary) << mpeg1Frames(1);
  // A tag that fills the bound but for part of the first frame.
  std::ofstream(path("big-tag.mp3"), std::ios::binary)
      << id3v2Tag(static_cast<int>(kMp3ScanBytes) - 350) + mpeg1Frames(3);
  struct Case {
    std::string file;
    std::string problem;
  } cases[] = {
      {fifo, "not a regular file (a FIFO)"},
      {path("missing.mp3"), "No such file or directory"},
      {path("text.mp3"), "empty or not an MP3"},
      {path("one-frame.mp3"), "empty or not an MP3"},
      {path("big-tag.mp3"), "larger than 33554432 bytes"},
  };
  for (const Case &c : cases) {
    Mp3Scan scan;
    std::string problem;
    EXPECT_FALSE(scanMp3(c.file, scan, problem)) << c.file;
    EXPECT_EQ(problem, c.problem) << c.file;
    EXPECT_EQ(scan.dataBytes, 0u) << c.file;
    EXPECT_FALSE(looksLikeMp3(c.file)) << c.file;
  }
}

}  // namespace
