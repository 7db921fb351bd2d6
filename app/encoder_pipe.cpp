// The encoder pipe: the child, its messages' reader and the frame writer.
#include "app/encoder_pipe.h"

#include <algorithm>
#include <cstdio>

#include "app/yuv_frame.h"
#include "platform/library_output.h"

namespace {

// ffmpeg says little at "-loglevel error"; what is kept of it is bounded.
constexpr size_t kMaxEncoderMessageBytes = 64 * 1024;

// Runs on the reader thread until a read returns 0. It goes on reading once the limit is reached,
// since a child whose message pipe fills up would block.
void readEncoderMessages(Encoder &encoder) {
  char buffer[4096];
  while (const size_t n = readFromChild(encoder.child, buffer, sizeof buffer)) {
    if (libraryLinesWanted()) std::fwrite(buffer, 1, n, stderr);
    // With 65000 bytes kept, 536 more fit and the rest of a read is dropped. The inner min keeps
    // the unsigned subtraction from wrapping.
    const size_t room = kMaxEncoderMessageBytes - std::min(kMaxEncoderMessageBytes, encoder.said.size());
    encoder.said.append(buffer, std::min(room, n));
  }
  closeChildMessages(encoder.child);
}

}  // namespace

bool startEncoder(const char *name, const std::vector<std::string> &args, Encoder &encoder,
                  std::string &error, bool readOutput) {
  encoder.name = name;
  const char *hint = readOutput ? "install ffmpeg to read video" : "install ffmpeg to capture video";
  if (!startChildProcess(args, encoder.child, hint, error, readOutput)) return false;
  // The thread holds a reference, so `encoder` must stay where it is until finishEncoder has
  // joined it.
  encoder.reader = std::thread(readEncoderMessages, std::ref(encoder));
  return true;
}

// Closing the input first tells the child that no more is coming; waiting before that could last
// forever. After the join `said` is complete.
std::string finishEncoder(Encoder &encoder) {
  closeChildInput(encoder.child);
  std::string ended = waitForChild(encoder.child, encoder.name);
  if (encoder.reader.joinable()) encoder.reader.join();
  return ended;
}

// "[mp4 @ 0x1] out.mp4: Invalid argument" becomes "Invalid argument".
std::string encoderReason(const std::string &said) {
  std::string line = said.substr(0, said.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // "[nut @ 0x55d0…] No main startcode found.": the address says nothing.
  const size_t context = line.find("] ");
  if (line.rfind('[', 0) == 0 && context != std::string::npos) line = line.substr(context + 2);
  const size_t colon = line.rfind(": ");
  if (colon != std::string::npos && colon + 2 < line.size()) line = line.substr(colon + 2);
  if (line.size() > 200) line = line.substr(0, 200) + "...";
  return line;
}

FrameWriter::FrameWriter(ChildProcess &child, int width, int height)
    : child_(child), width_(width), height_(height), yuv_(i420FrameSize(width, height)), thread_([this] {
        run();
      }) {}

// Blocks until the previous frame is written, then swaps buffers, so the caller gets the old one
// back for reuse.
bool FrameWriter::submit(std::vector<uint8_t> &frame) {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ || failed_; });
  if (failed_) return false;
  std::swap(frame, buffer_);
  pending_ = true;
  busy_.notify_one();
  return true;
}

bool FrameWriter::finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ || failed_; });
    done_ = true;
    busy_.notify_one();
  }
  // Joined outside the lock, which run() needs to wake and leave.
  if (thread_.joinable()) thread_.join();
  return !failed_;
}

void FrameWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    busy_.wait(lock, [this] { return pending_ || done_; });
    if (!pending_) return;
    // Converting and writing need no lock: while pending_ is set, submit() does not touch buffer_.
    lock.unlock();
    rgbaToI420(buffer_.data(), width_, height_, yuv_.data());
    bool ok = writeToChild(child_, yuv_.data(), yuv_.size());
    lock.lock();
    pending_ = false;
    failed_ = failed_ || !ok;
    idle_.notify_one();
    if (failed_) return;
  }
}
