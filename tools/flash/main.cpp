// flashcheck: the flash analyser over the show's own frames (drawn offscreen
// in this process, as the capture draws them) or over a video file (decoded
// by ffmpeg, started with an argument vector). Writes the findings as a page
// (to --report FILE through the safe writer, or to standard output) and says
// them in one line on standard error.
//
// flashcheck --show [--gentle] [--size WxH] [--fps N] [--from MS] [--to MS]
//            [--report FILE] [--windows] [--require-pass]
// flashcheck --video FILE [--size WxH] [--fps N] [--report FILE] [--windows]
//            [--require-pass]
//
// Run the show from the release folder (its shaders). Status 0 once
// measured (with --require-pass only when nothing fails), 1 on an error or a
// failure, 2 for a wrong command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/encoder_pipe.h"
#include "app/show_session.h"
#include "platform/library_output.h"
#include "platform/safe_file.h"
#include "tools/flash/flash_analysis.h"
#include "tools/flash/flash_report.h"

namespace {

// Runs one measurement from command line to exit status. The arguments become a Request, one of
// two sources feeds frames in order into a single analyser, and the result is formatted, written
// and summed up. The analyser is told the size, rate and start time once and receives bare pixels
// afterwards, so the source must deliver exactly that size and rate with no frame left out. Errors
// travel as a false return with a message in a string, which main prints. Standard output carries
// only the page or the help text; messages and the summary go to standard error.
const char *kUsage =
    "usage: flashcheck --show [--gentle] [--size WxH] [--fps N] [--from MS] [--to MS]\n"
    "                  [--report FILE] [--windows] [--require-pass]\n"
    "       flashcheck --video FILE [--size WxH] [--fps N] [--report FILE] [--windows]\n"
    "                  [--require-pass]\n"
    "  --show          measure the show's own frames, drawn offscreen at 60 fps\n"
    "  --gentle        the show as --gentle draws it\n"
    "  --video FILE    measure a video, decoded by ffmpeg and resampled to --fps\n"
    "  --size WxH      the size the frames are measured at, 48x36 or more (default 320x240)\n"
    "  --fps N         frames a second measured (default 60)\n"
    "  --from, --to MS the show's range (default 0 to 205000)\n"
    "  --report FILE   write the findings there instead of to standard output\n"
    "  --windows       list every failing one-second window as well\n"
    "  --require-pass  end with status 1 when a window fails or a run exceeds 5 s\n";

// The initial values are what a command without the option gets. An empty video means --video was
// not given, and an empty report means the page goes to standard output.
struct Request {
  bool show = false, gentle = false, requirePass = false, windows = false;
  std::string video, report;
  int width = 320, height = 240, fps = 60;
  int64_t fromMs = 0, toMs = kShowLengthMs;
};

// Accepts plain digits only, so signs, spaces and fractions fail. The limit of six characters
// keeps std::stoi from overflowing: the largest value it can see is 999999. The range is checked
// after out is set, so out may hold a rejected number when this returns false.
bool parseNumber(const std::string &text, int low, int high, int &out) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::stoi(text);
  return out >= low && out <= high;
}

// Fills r from left to right, a repeated option replacing its earlier value. On false, error holds
// the message and r may be partly filled, so the caller must not go on with it.
bool parse(const std::vector<std::string> &args, Request &r, std::string &error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
    const bool takesValue = arg == "--video" || arg == "--size" || arg == "--fps" || arg == "--from" ||
                            arg == "--to" || arg == "--report";
    if (takesValue && i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // The increment steps over the value, so the loop does not read it as an option of its own.
    const std::string value = takesValue ? args[++i] : "";
    if (arg == "--show") {
      r.show = true;
    } else if (arg == "--gentle") {
      r.gentle = true;
    } else if (arg == "--require-pass") {
      r.requirePass = true;
    } else if (arg == "--windows") {
      r.windows = true;
    } else if (arg == "--video" || arg == "--report") {
      // An empty name would look the same as an option not given, since Request marks absence that
      // way.
      if (value.empty()) {
        error = arg + ": the file name is empty";
        return false;
      }
      (arg == "--video" ? r.video : r.report) = value;
    } else if (arg == "--size") {
      // Splits at the first x: "320x240" gives "320" and "240". A second x, as in "320x240x2",
      // stays in the height part and fails there as a non-digit.
      const size_t x = value.find('x');
      // At least a pixel for every cell of the analyser's grid.
      if (x == std::string::npos || !parseNumber(value.substr(0, x), flash::kGridWidth, 4096, r.width) ||
          !parseNumber(value.substr(x + 1), flash::kGridHeight, 3072, r.height)) {
        error = "--size: '" + value + "' is not a size from 48x36 to 4096x3072";
        return false;
      }
    } else if (arg == "--fps") {
      if (!parseNumber(value, 1, 240, r.fps)) {
        error = "--fps: '" + value + "' is not a frame rate from 1 to 240";
        return false;
      }
    } else if (arg == "--from" || arg == "--to") {
      if (!parseTimeMs(value, arg == "--from" ? r.fromMs : r.toMs)) {
        error = arg + ": '" + value + "' is not a time from 0 to " + std::to_string(kShowLengthMs) + " ms";
        return false;
      }
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // True for exactly one source. With only --show both sides are true, with only --video both are
  // false; giving both or neither makes them differ.
  if (r.show == r.video.empty()) return true;
  error = "give one of --show and --video";
  return false;
}

// Draws frame k at its own time from fromMs on and hands it over at once, one buffer serving them
// all. The analyser gets no times with the pixels, so the loop must start at 0 and skip nothing
// for its window times to match the show. closeShow runs whether or not the show opened.
bool measureShow(const Request &r, flash::FlashAnalyser &analyser, std::string &error) {
  ShowDescription show{WindowKind::Offscreen, r.width, r.height};
  show.ownPicture = true;
  show.gentle = r.gentle;
  bool opened = openShow(show, error);
  if (opened) {
    std::vector<uint8_t> frame;
    const int64_t frames = captureFrameCount(r.fromMs, r.toMs, r.fps);
    for (int64_t k = 0; k < frames; ++k) {
      drawShowFrameAt(captureFrameTime(r.fromMs, k, r.fps), &frame);
      analyser.addFrame(frame.data(), 4);
    }
  }
  closeShow();
  return opened;
}

// ffmpeg decodes, resamples to the rate and scales to the size; frames of
// RGB come through its standard output.
bool measureVideo(const Request &r, flash::FlashAnalyser &analyser, std::string &error) {
  // Opened only to find out early whether the video can be read, with a message of our own; ffmpeg
  // opens it again by path.
  std::FILE *file = openRegularFile(r.video, error);
  if (!file) return false;
  std::fclose(file);
  // The arguments go to the process as a vector, so no shell splits or expands the file name. The
  // "file:" prefix with an absolute path keeps ffmpeg from taking a name with a colon for another
  // protocol. -nostdin leaves the terminal's input alone, and "-v error" limits ffmpeg's messages
  // to errors.
  const std::vector<std::string> args = {"ffmpeg",
                                         "-nostdin",
                                         "-v",
                                         "error",
                                         "-i",
                                         "file:" + absolutePath(r.video),
                                         "-an",
                                         "-vf",
                                         "fps=" + std::to_string(r.fps) +
                                             ",scale=" + std::to_string(r.width) + ":" +
                                             std::to_string(r.height) + ":flags=area",
                                         "-f",
                                         "rawvideo",
                                         "-pix_fmt",
                                         "rgb24",
                                         "pipe:1"};
  Encoder decoder;
  if (!startEncoder("ffmpeg", args, decoder, error, true)) return false;
  // Three bytes a pixel to match rgb24, without row padding: 320 x 240 gives 230400 bytes.
  std::vector<uint8_t> frame(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 3);
  size_t filled = 0;
  // A pipe hands over whatever has arrived, so a frame may take several reads. Each read asks only
  // for what the current frame still lacks, so bytes of the next frame never mix in; after 200000
  // of 230400 bytes it asks for at most 30400. A full frame resets filled, so the size asked for
  // is never 0, and a read of 0 ends the loop.
  while (const size_t n = readChildOutput(decoder.child, frame.data() + filled, frame.size() - filled)) {
    filled += n;
    if (filled < frame.size()) continue;
    analyser.addFrame(frame.data(), 3);
    filled = 0;
  }
  closeChildOutput(decoder.child);
  const std::string ended = finishEncoder(decoder);
  // The decoder's own words are preferred as the reason, with the way it ended as the fallback.
  // Frames already added do not count then, because main stops without a report.
  if (!ended.empty()) {
    const std::string reason = encoderReason(decoder.said);
    error = "cannot read " + r.video + ": " + (reason.empty() ? ended : reason);
    return false;
  }
  // Even a decoder that ended well must leave a whole number of frames, and at least one; an empty
  // measurement would otherwise pass every rule.
  if (filled != 0 || analyser.result().frames == 0) {
    error = "cannot read " + r.video + ": " + (filled != 0 ? "it ended inside a frame" : "it has no frames");
    return false;
  }
  return true;
}

// Describes the run for the page, including a command that repeats it. File names appear as FILE,
// so the page does not depend on where it was written or what the video was called.
FlashReportSource sourceOf(const Request &r, int64_t frames) {
  FlashReportSource s;
  s.everyWindow = r.windows;
  s.width = r.width;
  s.height = r.height;
  s.fps = r.fps;
  if (r.show) {
    s.title = r.gentle ? "Flashes in the gentle show" : "Flashes in the show";
    s.frames = std::string("The show's own frames") + (r.gentle ? " as --gentle draws them" : "") +
               ", drawn offscreen as the capture draws them, at";
    s.fromMs = r.fromMs;
    s.toMs = r.toMs;
    s.command = "flashcheck --show" + std::string(r.gentle ? " --gentle" : "") + " --size " +
                std::to_string(r.width) + "x" + std::to_string(r.height);
    // The rate and range are spelled out only when they differ from the defaults; the range is
    // written as a pair even if just one end was changed.
    if (r.fps != 60) s.command += " --fps " + std::to_string(r.fps);
    if (r.fromMs != 0 || r.toMs != kShowLengthMs)
      s.command += " --from " + std::to_string(r.fromMs) + " --to " + std::to_string(r.toMs);
    s.command += std::string(r.windows ? " --windows" : "") + " --report FILE";
    if (!r.gentle)
      s.keptTrue =
          "From the release folder; `cmake --build build/main --target flash_report` makes this page\n"
          "(docs/flashes.md) again, and the test flash_report_current fails while it differs from the\n"
          "frames.";
  } else {
    s.title = "Flashes in a video";
    s.frames = "The frames of the video, resampled by ffmpeg to";
    // The end is the time of the last frame, not the end of its display: 120 frames at 60 a second
    // give round(119 x 1000 / 60) = 1983 ms. The test for frames > 0 keeps the index from becoming
    // -1.
    s.toMs = flash::frameTimeMs(0, frames > 0 ? frames - 1 : 0, r.fps);
    s.command = "flashcheck --video FILE --size " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                " --fps " + std::to_string(r.fps) + (r.windows ? " --windows" : "") + " --report FILE";
  }
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Request request;
  std::string error;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return finishStandardOutput("flashcheck") ? 0 : 1;
  }
  // The range matters only for the show, since a video is measured whole. parse leaves error empty
  // when it succeeds, which is how the next line knows that the range was the trouble.
  if (!parse(args, request, error) || (request.show && request.fromMs >= request.toMs)) {
    if (error.empty()) error = "--from must be before --to";
    std::fprintf(stderr, "flashcheck: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Checked before measuring, so that an unusable target is reported before the long work of
  // drawing or decoding.
  if (!request.report.empty() && !checkOutputTarget(request.report, error)) {
    std::fprintf(stderr, "flashcheck: %s\n", error.c_str());
    return 1;
  }
  // These must be the same size and rate the measuring functions use, as both read them from the
  // request. A video's time starts at 0, as sourceOf assumes.
  flash::FlashAnalyser analyser(
      {request.width, request.height, request.fps, request.show ? request.fromMs : 0});
  if (!(request.show ? measureShow(request, analyser, error) : measureVideo(request, analyser, error))) {
    std::fprintf(stderr, "flashcheck: %s\n", error.c_str());
    return 1;
  }
  const flash::FlashResult result = analyser.result();
  const std::string page = formatFlashReport(result, sourceOf(request, result.frames));
  if (request.report.empty()) {
    std::fputs(page.c_str(), stdout);
    if (!finishStandardOutput("flashcheck")) return 1;
  } else if (!writeFileSafely(request.report, page, error)) {
    std::fprintf(stderr, "flashcheck: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "flashcheck: %s\n", flashSummary(result).c_str());
  // Decided after the page is out, so a run that fails --require-pass still leaves its findings to
  // read.
  return request.requirePass && !result.passes() ? 1 : 0;
}
