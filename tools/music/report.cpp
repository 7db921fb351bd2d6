// report.cpp — the measurement report. ffmpeg runs as a child process with an
// argument vector (no shell); its output is read through a pipe.
#include "tools/music/report.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/safe_file.h"
#include "tools/music/composition.h"
#include "tools/music/mastering.h"
#include "tools/music/onsets.h"

extern char **environ;

namespace music {

namespace {

constexpr double kTargetLufs = -14.0;
constexpr double kLufsTolerance = 1.0;
constexpr double kMaxTruePeak = -1.0;
constexpr double kCueTolerance = 0.020;
// Bounds on what is read: the file, and ffmpeg's output (20 minutes of
// stereo float samples; the show's track is 205 s).
constexpr long kMaxMp3Bytes = 64L << 20;
constexpr size_t kMaxOutputBytes = size_t(20) * 60 * kSampleRate * 2 * sizeof(float);

// Runs a program and collects its standard output (captureStderr false) or
// standard error (true); the other stream is discarded.
bool runCapture(const std::vector<std::string> &args, bool captureStderr, std::string &output,
                std::string &error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "cannot create a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], captureStderr ? 2 : 1);
  posix_spawn_file_actions_addopen(&actions, captureStderr ? 1 : 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    error = "cannot start " + args[0] + ": " + std::strerror(rc);
    return false;
  }
  char buf[65536];
  ssize_t got;
  bool tooLong = false;
  while ((got = read(fds[0], buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR)) {
    if (got <= 0) continue;
    if (output.size() + size_t(got) > kMaxOutputBytes) {
      tooLong = true;
      kill(pid, SIGKILL);
      break;
    }
    output.append(buf, size_t(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooLong) {
    error = "longer than 20 minutes";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = args[0] + " failed on the file";
    return false;
  }
  return true;
}

// The number after the last occurrence of `label` (ffmpeg prints its
// summary last), e.g. "I:         -14.0 LUFS".
bool lastNumberAfter(const std::string &text, const std::string &label, double &value) {
  const size_t at = text.rfind(label);
  if (at == std::string::npos) return false;
  const char *start = text.c_str() + at + label.size();
  char *end = nullptr;
  value = std::strtod(start, &end);
  return end != start;
}

// A regular file of at most kMaxMp3Bytes, or false after one line.
bool checkInput(const std::string &path) {
  std::string error;
  std::FILE *file = openRegularFile(path, error);
  if (file) {
    if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) > kMaxMp3Bytes)
      error = "cannot read " + path + ": larger than " + std::to_string(kMaxMp3Bytes) + " bytes";
    std::fclose(file);
  }
  if (error.empty()) return true;
  std::fprintf(stderr, "musicgen: %s\n", error.c_str());
  return false;
}

const char *verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace

int printReport(const std::string &mp3Path) {
  if (!checkInput(mp3Path)) return 1;
  // Named to ffmpeg as a file, never as an option or a URL.
  const std::string input = "file:" + absolutePath(mp3Path);
  std::string error, ebur, pcm;
  if (!runCapture(
          {"ffmpeg", "-hide_banner", "-nostats", "-i", input, "-af", "ebur128=peak=true", "-f", "null", "-"},
          true, ebur, error) ||
      !runCapture({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", input, "-f", "f32le", "-ac", "2",
                   "-ar", std::to_string(kSampleRate), "-"},
                  false, pcm, error)) {
    std::fprintf(stderr, "musicgen: %s: %s\n", mp3Path.c_str(), error.c_str());
    return 1;
  }
  double lufs = 0, peak = 0;
  if (!lastNumberAfter(ebur, "I:", lufs) || !lastNumberAfter(ebur, "Peak:", peak)) {
    std::fprintf(stderr, "musicgen: %s: no loudness summary from ffmpeg\n", mp3Path.c_str());
    return 1;
  }
  StereoBuffer audio;
  const size_t frames = pcm.size() / (2 * sizeof(float));
  audio.left.resize(frames);
  audio.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float lr[2];
    std::memcpy(lr, pcm.data() + i * sizeof lr, sizeof lr);
    audio.left[i] = lr[0];
    audio.right[i] = lr[1];
  }
  if (frames == 0) {
    std::fprintf(stderr, "musicgen: %s: no audio\n", mp3Path.c_str());
    return 1;
  }

  const bool lufsOk = std::fabs(lufs - kTargetLufs) <= kLufsTolerance;
  const bool peakOk = peak <= kMaxTruePeak;
  // Decoded MP3 samples are floats; a sample at or past full scale would clip as 16-bit PCM.
  const size_t clipped = clippedSamples(audio);
  const double seam = std::max(std::fabs(audio.left.back() - audio.left.front()),
                               std::fabs(audio.right.back() - audio.right.front()));
  std::printf("%s: %.3f s, %d Hz stereo\n", mp3Path.c_str(), double(frames) / kSampleRate, kSampleRate);
  std::printf("integrated loudness  %6.1f LUFS   (goal %.0f +/- %.0f; own measurement %.1f)  %s\n", lufs,
              kTargetLufs, kLufsTolerance, integratedLoudness(audio), verdict(lufsOk));
  std::printf("true peak            %6.1f dBTP   (goal <= %.0f)  %s\n", peak, kMaxTruePeak, verdict(peakOk));
  std::printf("clipped samples      %6zu        %s\n", clipped, verdict(clipped == 0));
  std::printf("loop seam            first %.5f / %.5f, last %.5f / %.5f, jump %.5f  %s\n", audio.left.front(),
              audio.right.front(), audio.left.back(), audio.right.back(), seam, verdict(seam < 1e-3));

  const std::vector<double> onsets = detectOnsets(audio);

  // The sections of the piece (one per span between scene boundaries) with
  // their loudness and how busy they are, to see them follow the picture.
  std::printf("section (ms)        name                  loudness  onsets/s\n");
  for (const Section &sec : composeShow().sections) {
    const size_t a = std::min(frames, size_t(int64_t(sec.startMs) * kSampleRate / 1000));
    const size_t b = std::min(frames, size_t(int64_t(sec.endMs) * kSampleRate / 1000));
    if (b <= a) continue;
    StereoBuffer part;
    part.left.assign(audio.left.begin() + long(a), audio.left.begin() + long(b));
    part.right.assign(audio.right.begin() + long(a), audio.right.begin() + long(b));
    const auto first = std::lower_bound(onsets.begin(), onsets.end(), sec.startMs / 1000.0);
    const auto last = std::lower_bound(onsets.begin(), onsets.end(), sec.endMs / 1000.0);
    std::printf("%6d - %6d     %-20s  %5.1f LUFS  %5.1f\n", sec.startMs, sec.endMs, sec.name.c_str(),
                integratedLoudness(part), double(last - first) * 1000.0 / (sec.endMs - sec.startMs));
  }

  const std::vector<Cue> cues = showCues();
  size_t within = 0;
  double worst = 0;
  std::printf("onsets detected      %zu\n", onsets.size());
  std::printf("cue (ms)  kind          nearest onset  distance\n");
  for (const Cue &c : cues) {
    const double t = c.ms / 1000.0;
    const double d = distanceToNearest(onsets, t);
    const auto it = std::lower_bound(onsets.begin(), onsets.end(), t - d - 1e-9);
    const double at = it != onsets.end() ? *it : NAN;
    within += d <= kCueTolerance;
    worst = std::max(worst, d);
    std::printf("%8d  %-12s  %10.1f ms  %6.1f ms  %s\n", c.ms, cueKindName(c.kind), at * 1000.0, d * 1000.0,
                verdict(d <= kCueTolerance));
  }
  // Control: the same times moved off the cues by 60 ms should mostly find
  // no onset, or the cue check would say little.
  size_t control = 0;
  for (const Cue &c : cues) control += distanceToNearest(onsets, c.ms / 1000.0 + 0.060) <= kCueTolerance;
  std::printf("control: cue times + 60 ms within %.0f ms of an onset: %zu / %zu\n", kCueTolerance * 1000.0,
              control, cues.size());
  const bool cuesOk = within == cues.size();
  std::printf("cues within %.0f ms   %zu / %zu, largest distance %.1f ms  %s\n", kCueTolerance * 1000.0,
              within, cues.size(), worst * 1000.0, verdict(cuesOk));
  const bool all = lufsOk && peakOk && clipped == 0 && seam < 1e-3 && cuesOk;
  std::printf("%s\n", all ? "all goals met" : "some goals missed");
  return all ? 0 : 1;
}

}  // namespace music
