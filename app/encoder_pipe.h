// The encoder pipe of a capture: a child ffmpeg (or ffprobe) started with an
// argument vector, what it says on standard error collected by a thread of
// its own (so it never waits on us to read it), and the frame writer, a
// thread that converts finished frames to YUV and writes them into the pipe
// while the next frame renders. Needs the platform's child process and the
// YUV conversion.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"

struct Encoder {
  std::string name;  // how messages call it: "ffmpeg", "ffprobe"
  ChildProcess child;
  std::string said;  // the start of what the child printed on standard error
  std::thread reader;
};

// Starts args[0] as `name`; false with one line in `error` when it cannot
// start ("'ffmpeg' not found: install ffmpeg to capture video"). With
// `readOutput` its standard output is a pipe to read (a decoder's frames).
bool startEncoder(const char *name, const std::vector<std::string> &args, Encoder &encoder,
                  std::string &error, bool readOutput = false);
// Closes the pipe and waits; the description of how the child ended, or "".
std::string finishEncoder(Encoder &encoder);
// ffmpeg's first line, in short: "Error writing trailer of file:/x.mp4: No
// space left on device" says "No space left on device", "[nut @ 0x55d0…] No
// main startcode found." says "No main startcode found.".
std::string encoderReason(const std::string &said);

// Hands finished frames to a thread that converts them to YUV and writes them
// into the pipe, so the next frame renders while ffmpeg takes the last one.
// Two RGBA buffers: the one being rendered into and the one being converted.
class FrameWriter {
 public:
  FrameWriter(ChildProcess &child, int width, int height);
  ~FrameWriter() { finish(); }

  // Swaps `frame` with the idle buffer once the writer is free; false when
  // the pipe has broken.
  bool submit(std::vector<uint8_t> &frame);
  // Waits for the last frame; false when the pipe broke on the way.
  bool finish();

 private:
  void run();

  ChildProcess &child_;
  int width_, height_;
  std::vector<uint8_t> buffer_, yuv_;
  bool pending_ = false, done_ = false, failed_ = false;
  std::mutex mutex_;
  std::condition_variable idle_, busy_;
  std::thread thread_;
};
