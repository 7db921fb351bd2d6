// Frame timing of the capture and the ffmpeg command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/video_capture.h"

TEST(CaptureTiming, FramesFallOnRoundedMilliseconds) {
  struct Case {
    int64_t from;
    int64_t k;
    int fps;
    int64_t ms;
  } cases[] = {
      {0, 0, 60, 0},     {0, 1, 60, 17},     {0, 2, 60, 33},        {0, 3, 60, 50},
      {0, 60, 60, 1000}, {1000, 1, 30, 1033}, {150000, 7, 24, 150292}, {0, 12300, 60, 205000},
  };
  for (const Case &c : cases) EXPECT_EQ(captureFrameTime(c.from, c.k, c.fps), c.ms) << c.k;
  EXPECT_EQ(captureFrameCount(0, 205000, 60), 12301);
  EXPECT_EQ(captureFrameCount(0, 3000, 10), 31);
  EXPECT_EQ(captureFrameCount(1500, 2500, 20), 21);
  EXPECT_EQ(captureFrameCount(0, 1, 60), 1);
}

TEST(CaptureCommand, FileNamesStayOneArgumentWhateverTheyHold) {
  CaptureSettings s;
  s.file = "my \"winter\" 'show'; rm -rf x.mp4";
  s.musicFile = "music $(x).mp3";
  s.fromMs = 60000;
  s.toMs = 61000;
  s.fps = 30;
  std::vector<std::string> args = ffmpegArguments(s);
  EXPECT_EQ(args.back(), s.file);
  EXPECT_EQ(std::count(args.begin(), args.end(), s.musicFile), 1);
  auto at = [&](const std::string &flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    return it == args.end() || it + 1 == args.end() ? std::string() : *(it + 1);
  };
  EXPECT_EQ(at("-ss"), "60.000");  // the music starts at the captured range
  EXPECT_EQ(at("-c:v"), "libx264");
  EXPECT_EQ(at("-c:a"), "copy");  // the MP3 as it is
  EXPECT_GE(std::stoi(at("-threads")), 1);
  EXPECT_EQ(at("-s"), "800x600");
  EXPECT_EQ(at("-t"), "1.033");  // 31 frames at 30 fps

  s.file = "clip.WEBM";
  s.musicFile.clear();
  args = ffmpegArguments(s);
  EXPECT_EQ(at("-c:v"), "libvpx-vp9");
  EXPECT_EQ(std::find(args.begin(), args.end(), "-c:a"), args.end());
  EXPECT_EQ(std::find(args.begin(), args.end(), "-ss"), args.end());
}

TEST(CaptureCommand, RecognisesMp3Files) {
  const char *path = "capture_test_music.tmp";
  struct Case {
    std::string bytes;
    bool mp3;
  } cases[] = {
      {"ID3\x04", true}, {std::string("\xFF\xFB\x90\x00", 4), true}, {"not music", false}, {"", false}};
  for (const Case &c : cases) {
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(looksLikeMp3(path), c.mp3) << c.bytes;
  }
  std::remove(path);
  EXPECT_FALSE(looksLikeMp3("no-such-file.mp3"));
}
