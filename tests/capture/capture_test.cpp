// Frame timing of the capture, the ffmpeg command line and its quality option,
// and the MP3 check.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/capture_plan.h"
#include "app/command_line.h"
#include "app/encoder_pipe.h"
#include "platform/mp3_probe.h"
#include "platform/safe_file.h"

// Checks how a capture is planned and handed to ffmpeg: which millisecond each frame shows, how a
// range splits into parts, which arguments, containers, sizes and quality values are taken, and
// which files count as MP3. Most tests walk a table of inputs and compare what the planning
// functions return, naming the failing row in the message. The timing functions are tested
// together, since parts must reproduce the frame times of the whole range. The argument tests look
// up the value that follows a flag in the list for ffmpeg. The MP3 test writes scratch files under
// one name in the working directory, so two runs there at once would clash.
TEST(CaptureTiming, FramesFallOnRoundedMilliseconds) {
  struct Case {
    int64_t from;
    int64_t k;
    int fps;
    int64_t ms;
  } cases[] = {
      {0, 0, 60, 0},     {0, 1, 60, 17},      {0, 2, 60, 33},          {0, 3, 60, 50},
      {0, 60, 60, 1000}, {1000, 1, 30, 1033}, {150000, 7, 24, 150292}, {0, 12300, 60, 205000},
  };
  for (const Case &c : cases) EXPECT_EQ(captureFrameTime(c.from, c.k, c.fps), c.ms) << c.k;
  // Both ends of the range count: 205 s at 60 fps is 12300 steps, plus the frame at the start.
  EXPECT_EQ(captureFrameCount(0, 205000, 60), 12301);
  EXPECT_EQ(captureFrameCount(0, 3000, 10), 31);
  EXPECT_EQ(captureFrameCount(1500, 2500, 20), 21);
  // The second frame would fall at 17 ms, past the end at 1 ms, so only the first remains.
  EXPECT_EQ(captureFrameCount(0, 1, 60), 1);
}

// Splitting must not change the picture: the parts' frame times, laid end to end, have to equal
// those of the undivided range, with no frame lost or doubled at a seam.
TEST(CaptureParts, PartsDrawTheRangesFramesAtTheirOwnTimes) {
  struct Case {
    int64_t from, to;
    int fps, parts;
    // May be lower than the number of parts asked for, as in the 1 s range at 30 fps, where two
    // are asked for and one is expected.
    size_t expectedParts;
  } cases[] = {
      {0, 205000, 60, 8, 8},  {100000, 106000, 60, 3, 2}, {0, 1000, 30, 2, 1},
      {1500, 2500, 20, 4, 1}, {0, 2017, 60, 2, 2},        {12345, 20000, 24, 5, 4},
      {0, 1016, 60, 1, 1},    {0, 1000, 7, 3, 1},         {204000, 205000, 60, 1000, 1},
  };
  for (const Case &c : cases) {
    const std::vector<CapturePart> parts = captureParts(c.from, c.to, c.fps, c.parts);
    EXPECT_EQ(parts.size(), c.expectedParts) << c.from << ".." << c.to;
    std::vector<int64_t> joined;
    for (const CapturePart &part : parts) {
      // Each part is a range of its own: its count is what a capture of it draws.
      EXPECT_EQ(captureFrameCount(part.fromMs, part.toMs, c.fps), part.frames) << part.fromMs;
      EXPECT_GE(part.frames, 2) << "a part needs two times";
      // Times are counted from the part's own start, so a badly placed seam shows up here. At 60
      // fps a part starting at 17 ms would put its next frame at 34 ms, while the whole range has
      // 33.
      for (int64_t k = 0; k < part.frames; ++k) joined.push_back(captureFrameTime(part.fromMs, k, c.fps));
    }
    std::vector<int64_t> whole;
    for (int64_t k = 0; k < captureFrameCount(c.from, c.to, c.fps); ++k)
      whole.push_back(captureFrameTime(c.from, k, c.fps));
    EXPECT_EQ(joined, whole) << c.from << ".." << c.to << " at " << c.fps;
  }
}

// Only the first line counts, without its line ending and without the leading file name or
// bracketed component. A line with no such prefix is kept whole, and one over 200 characters is
// cut there and marked with dots.
TEST(EncoderReason, KeepsTheCauseFromFfmpegsFirstLine) {
  const struct {
    std::string said, reason;
  } cases[] = {
      {"Error writing trailer of file:/x.mp4: No space left on device\nmore\n", "No space left on device"},
      {"[nut @ 0x55d0c0ffee00] No main startcode found.\n", "No main startcode found."},
      {"file:/tmp/j.nut: Invalid data found when processing input\r\n",
       "Invalid data found when processing input"},
      {"one line without a colon", "one line without a colon"},
      {std::string(300, 'x'), std::string(200, 'x') + "..."},
  };
  for (const auto &c : cases) EXPECT_EQ(encoderReason(c.said), c.reason) << c.said;
}

TEST(CaptureCommand, FileNamesGoToFfmpegAsFilesWhateverTheyHold) {
  CaptureSettings s;
  // Quotes, a semicolon and spaces would matter to a shell. Each name must reach the argument list
  // unaltered, as a single element.
  s.file = "my \"winter\" 'show'; rm -rf x.mp4";
  s.musicFile = "music $(x).mp3";
  s.fromMs = 60000;
  s.toMs = 61000;
  s.fps = 30;
  std::vector<std::string> args = ffmpegArguments(s);
  // With the file: prefix and an absolute path, ffmpeg can take neither a leading dash for an
  // option nor a colon for a protocol.
  EXPECT_EQ(args.back(), "file:" + absolutePath(s.file));
  EXPECT_EQ(std::count(args.begin(), args.end(), "file:" + absolutePath(s.musicFile)), 1);
  // Captures args by reference, so after each reassignment below it searches the new list. It
  // gives the value after the first occurrence of the flag, or an empty string.
  auto at = [&](const std::string &flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    return it == args.end() || it + 1 == args.end() ? std::string() : *(it + 1);
  };
  EXPECT_EQ(at("-ss"), "60.000");  // the music starts at the captured range
  EXPECT_EQ(at("-c:v"), "libx264");
  EXPECT_EQ(at("-c:a"), "copy");  // the MP3 as it is
  // std::stoi throws on an empty string, so a missing -threads fails the test too.
  EXPECT_GE(std::stoi(at("-threads")), 1);
  EXPECT_EQ(at("-s"), "800x600");
  EXPECT_EQ(at("-t"), "1.033");  // 31 frames at 30 fps

  // With no music the list must hold neither an audio codec nor a seek into the music, as checked
  // after the loop.
  s.musicFile.clear();
  // An option, a protocol and an absolute name: each stays a plain file.
  for (const std::string name : {"-x.mp4", "take2:final.mp4", "/tmp/a:b.mp4", "clip.WEBM"}) {
    s.file = name;
    args = ffmpegArguments(s);
    EXPECT_EQ(args.back(), "file:" + (name[0] == '/' ? name : absolutePath(name))) << name;
  }
  // args still belongs to the loop's last name, clip.WEBM, so this also shows that the extension
  // is matched whatever its case.
  EXPECT_EQ(at("-c:v"), "libvpx-vp9");
  EXPECT_EQ(std::find(args.begin(), args.end(), "-c:a"), args.end());
  EXPECT_EQ(std::find(args.begin(), args.end(), "-ss"), args.end());

  // A part: lossless and without the music, whatever music there is.
  s.file = "part-0001.nut";
  s.musicFile = "music.mp3";
  args = ffmpegArguments(s);
  EXPECT_EQ(at("-c:v"), "ffv1");
  // A single -map means that the video is the only stream chosen; the music would need a second
  // one.
  EXPECT_EQ(std::count(args.begin(), args.end(), "-map"), 1);
  EXPECT_EQ(std::count(args.begin(), args.end(), "file:" + absolutePath(s.musicFile)), 0);
  // Frames from a file: read as a file, not from the pipe; the encoding as ever.
  s.file = "out.mp4";
  s.framesFile = "-joined.nut";
  args = ffmpegArguments(s);
  // This finds the first -i, so the joined frames must come before the music among the inputs.
  EXPECT_EQ(at("-i"), "file:" + absolutePath("-joined.nut"));
  EXPECT_EQ(std::find(args.begin(), args.end(), "pipe:0"), args.end());
  // Its timestamps are the capture's own rate's, not the file's.
  EXPECT_EQ(at("-r"), std::to_string(s.fps));
  // ffmpeg applies an option to the next file named after it. Only ahead of -i does -r set the
  // rate at which the frames are read; after the inputs it would set the output rate instead.
  EXPECT_LT(std::find(args.begin(), args.end(), "-r"), std::find(args.begin(), args.end(), "-i"));
  EXPECT_EQ(at("-c:v"), "libx264");
  EXPECT_EQ(at("-c:a"), "copy");
}

namespace {

// The argument after `flag`, or "" where there is none.
std::string after(const std::vector<std::string> &args, const std::string &flag) {
  auto it = std::find(args.begin(), args.end(), flag);
  return it == args.end() || it + 1 == args.end() ? std::string() : *(it + 1);
}

}  // namespace

// An empty expected value means that the flag must be absent, because after() returns an empty
// string then. The .webm and .nut rows show that the H.264 preset, profile and faststart flags
// stay out of the other codecs' commands.
TEST(CaptureCommand, QualityChoosesTheH264EncodingOnly) {
  const struct Case {
    const char *file;
    CaptureQuality quality;
    // Empty music means a silent capture, and empty frames means that no frames file is set.
    const char *music, *frames;
    const char *video, *preset, *profile, *audio, *audioRate, *movflags;
  } cases[] = {
      {"out.mp4", CaptureQuality::Fast, "m.mp3", "", "libx264", "ultrafast", "", "copy", "", ""},
      {"out.mp4", CaptureQuality::Share, "m.mp3", "", "libx264", "medium", "high", "aac", "192k",
       "+faststart"},
      {"out.mp4", CaptureQuality::Share, "", "", "libx264", "medium", "high", "", "", "+faststart"},
      {"out.mp4", CaptureQuality::Share, "m.mp3", "j.nut", "libx264", "medium", "high", "aac", "192k",
       "+faststart"},
      {"out.webm", CaptureQuality::Share, "m.mp3", "", "libvpx-vp9", "", "", "libopus", "160k", ""},
      {"part.nut", CaptureQuality::Share, "m.mp3", "", "ffv1", "", "", "", "", ""},
  };
  for (const Case &c : cases) {
    CaptureSettings s;
    s.file = c.file;
    s.quality = c.quality;
    s.musicFile = c.music;
    s.framesFile = c.frames;
    const std::vector<std::string> args = ffmpegArguments(s);
    const std::string row = std::string(c.file) + (c.quality == CaptureQuality::Share ? " share" : " fast") +
                            (*c.music ? " music" : "") + (*c.frames ? " frames" : "");
    EXPECT_EQ(after(args, "-c:v"), c.video) << row;
    EXPECT_EQ(after(args, "-preset"), c.preset) << row;
    EXPECT_EQ(after(args, "-profile:v"), c.profile) << row;
    EXPECT_EQ(after(args, "-c:a"), c.audio) << row;
    EXPECT_EQ(after(args, "-b:a"), c.audioRate) << row;
    EXPECT_EQ(after(args, "-movflags"), c.movflags) << row;
  }
}

// The codecs are the same at both qualities; only Fast adds the realtime deadline. WebM cannot
// carry MP3, so the music is encoded to Opus even at Fast, where an .mp4 copies it.
TEST(CaptureCommand, WebmFastIsVp9AtItsRealTimeSpeed) {
  CaptureSettings s;
  s.file = "out.webm";
  s.musicFile = "m.mp3";
  for (CaptureQuality quality : {CaptureQuality::Fast, CaptureQuality::Share}) {
    s.quality = quality;
    const std::vector<std::string> args = ffmpegArguments(s);
    EXPECT_EQ(after(args, "-c:v"), "libvpx-vp9");
    EXPECT_EQ(after(args, "-c:a"), "libopus");
    EXPECT_EQ(after(args, "-deadline"), quality == CaptureQuality::Fast ? "realtime" : "");
  }
}

// The last extension decides, in either case of letters: A.MKV passes, but a.mp4.txt does not.
TEST(CaptureCommand, OnlyContainersOfTheChosenCodecsAreTaken) {
  const struct Case {
    const char *file;
    bool ok;
  } cases[] = {
      {"a.mp4", true},      {"A.MKV", true},  {"take:2.mov", true}, {"a.webm", true},
      {"part.nut", true},   {"a.avi", true},  {"show", false},      {"a.ogv", false},
      {"a.mp4.txt", false}, {".mp4x", false}, {"a.m4v", false},  // its muxer takes no MP3
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_EQ(checkCaptureContainer(c.file, error), c.ok) << c.file;
    if (!c.ok) {
      // A refusal has to list the accepted extensions, and on one line.
      EXPECT_NE(error.find(".mp4 .mkv .mov .webm .nut .avi"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
  }
}

// The option may stand before or after --capture, but its value must match exactly, so Share with
// a capital is refused, as are an empty and a missing value. Without --capture it is an error,
// even beside --still.
TEST(CaptureCommand, QualityOptionIsForCapturesOnly) {
  const struct Case {
    std::vector<std::string> args;
    bool ok;
    // Compared only for command lines that parse; in the refused rows it is a filler.
    CaptureQuality quality;
  } cases[] = {
      {{"--capture", "a.mp4"}, true, CaptureQuality::Fast},
      {{"--capture", "a.mp4", "--quality", "fast"}, true, CaptureQuality::Fast},
      {{"--quality", "share", "--capture", "a.mp4"}, true, CaptureQuality::Share},
      {{"--capture", "a.mp4", "--quality", "Share"}, false, CaptureQuality::Fast},
      {{"--capture", "a.mp4", "--quality", ""}, false, CaptureQuality::Fast},
      {{"--capture", "a.mp4", "--quality"}, false, CaptureQuality::Fast},
      {{"--quality", "share"}, false, CaptureQuality::Fast},
      {{"--still", "0", "a.png", "--quality", "share"}, false, CaptureQuality::Fast},
  };
  for (const Case &c : cases) {
    Options options;
    std::string error;
    const bool ok = parseCommandLine(c.args, options, error);
    EXPECT_EQ(ok, c.ok) << c.args.back();
    if (ok)
      EXPECT_EQ(options.capture.quality, c.quality) << c.args.back();
    else
      EXPECT_TRUE(!error.empty() && error.find('\n') == std::string::npos) << error;
  }
}

namespace {

// An MPEG 1 layer III frame header at 128 kbit/s, 44.1 kHz: 417 bytes a frame.
std::string mp3Frame() {
  // 144 x 128000 / 44100 is 417.96, cut to 417 for a frame without padding. A second frame
  // appended to this one therefore starts exactly where the header says it should.
  std::string frame(417, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFB';
  frame[2] = '\x90';
  frame[3] = '\x00';
  return frame;
}

// Builds a 10-byte ID3 header followed by payload bytes of filler. The size field does not count
// the header itself.
std::string id3Tag(int payload) {
  // The explicit length keeps the two zero bytes, which would otherwise end the string.
  std::string tag = std::string("ID3\x04\x00\x00", 6);
  // The size is stored seven bits to a byte, highest first, leaving each top bit clear so that it
  // cannot look like a frame sync. 3000 becomes 0, 0, 23, 56, as 23 x 128 + 56 = 3000.
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((payload >> shift) & 0x7F);
  return tag + std::string(static_cast<size_t>(payload), 'T');
}

}  // namespace

TEST(Mp3Check, FindsFramesAfterTheTagsAndNothingElse) {
  const char *path = "capture_test_music.tmp";
  std::string noise;
  // Computed from the index rather than drawn at random, so that each run tests the same bytes.
  for (int i = 0; i < 20000; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  struct Case {
    const char *what;
    std::string bytes;
    bool mp3;
  } cases[] = {
      {"two frames", mp3Frame() + mp3Frame(), true},
      {"a tag, zero padding, frames", id3Tag(3000) + std::string(100, '\0') + mp3Frame() + mp3Frame(), true},
      {"only a tag", id3Tag(300), false},
      {"a tag and noise", id3Tag(300) + noise, false},
      {"a tag whose size runs past the end", id3Tag(300).substr(0, 50), false},
      {"one frame header and noise", mp3Frame().substr(0, 4) + noise, false},
      {"text", "not music", false},
      {"empty", "", false},
  };
  for (const Case &c : cases) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next line reads it. Opening it also discards the previous row's content.
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(looksLikeMp3(path), c.mp3) << c.what;
  }
  // The name must be free again, since mkfifo below fails on an existing path.
  std::remove(path);
  EXPECT_FALSE(looksLikeMp3("no-such-file.mp3"));
  // A FIFO is not opened for reading (that would wait for a writer).
  ASSERT_EQ(mkfifo(path, 0600), 0);
  EXPECT_FALSE(looksLikeMp3(path));
  unlink(path);
}

// H.264 needs an even height here, while VP9 and the lossless .nut part take 164x123. The sizes
// suggested are 4:3 with even heights, which makes them 8 pixels apart in width and 6 in height:
// 160x120 and 168x126 lie on either side of 164x123.
TEST(CaptureSize, EachCodecGetsOnlySizesItTakes) {
  struct SizeCase {
    const char *file;
    int width, height;
    std::string error;  // empty: taken
  } cases[] = {
      {"x.mp4", 164, 123,
       "--size 164x123: H.264 video (x.mp4) takes only an even height; the nearest sizes are "
       "160x120 and 168x126"},
      {"x.mkv", 4092, 3069,
       "--size 4092x3069: H.264 video (x.mkv) takes only an even height; the nearest sizes "
       "are 4088x3066 and 4096x3072"},
      {"x.mp4", 168, 126, ""},
      {"x.mp4", 800, 600, ""},
      {"x.webm", 164, 123, ""},
      {"part.nut", 164, 123, ""},
  };
  for (const SizeCase &c : cases) {
    CaptureSettings settings;
    settings.file = c.file;
    settings.width = c.width;
    settings.height = c.height;
    std::string error;
    EXPECT_EQ(checkCaptureSize(settings, error), c.error.empty()) << c.file << " " << c.height;
    // Also holds for the accepted sizes, where the error must stay empty.
    EXPECT_EQ(error, c.error);
  }
}
