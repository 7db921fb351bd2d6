// Parsing of the program's options.
#include "app/command_line.h"

#include "platform/safe_file.h"

#include <cerrno>
#include <cstdlib>

// Turns the argument vector into an Options, or into one line of error text. parseCommandLine
// walks the arguments once, left to right, hands each value to a small parser such as this one,
// and stops at the first that is refused. Rules that involve several options wait for
// checkCombination after the loop, so the order in which options are given does not matter to
// them. A time here is digits only, which refuses signs, spaces and units; both 0 and
// kShowLengthMs are accepted, and `ms` keeps its old value on failure.
bool parseTimeMs(const std::string &text, int64_t &ms) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would make a good time look out of range.
  errno = 0;
  char *end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > kShowLengthMs) return false;
  ms = value;
  return true;
}

namespace {

std::string notATime(const std::string &option, const std::string &text) {
  return option + ": '" + text + "' is not a time from 0 to " + std::to_string(kShowLengthMs) + " ms";
}

// At most nine digits are taken, so the largest value, 999999999, overflows neither strtoll nor
// the cast to int. Leading zeros count towards the nine. Both bounds are inclusive, and `out` is
// written only on success.
bool parseInt(const std::string &text, int low, int high, int &out) {
  int64_t v = 0;
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

// WxH, a 4:3 size from 160x120 to 4096x3072.
bool parseSize(const std::string &text, int &width, int &height) {
  // The split is at the first 'x'. A second one stays in the height's text, where parseInt refuses
  // it, and "800x" leaves an empty height, refused as well.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // The ratio is tested in whole numbers: 1600x1200 gives 4800 on both sides and passes, 800x601
  // gives 2400 against 2404 and fails. The width is stored before the height is read, so both
  // outputs count only when the result is true.
  return parseInt(text.substr(0, x), 160, 4096, width) && parseInt(text.substr(x + 1), 120, 3072, height) &&
         width * 3 == height * 4;
}

// The branches are tried in order and only the first broken rule is reported. The saw flags record
// that an option was given, which its value cannot show: "--fps 60" leaves the same settings as no
// --fps at all.
bool checkCombination(const Options &o, bool sawCaptureOnly, bool sawSize, bool sawScale,
                      std::string &error) {
  bool offscreen = !o.stills.empty() || !o.capture.file.empty();
  if (!o.stills.empty() && !o.capture.file.empty()) {
    // --start is judged by its value, not by a flag, so "--start 0" passes beside --still while
    // "--start 1" is refused.
    error = "--still and --capture cannot be combined";
  } else if (offscreen && (o.windowed || o.desktop || o.loop || o.startMs != 0 || sawScale)) {
    error =
        "--window, --desktop, --loop, --start and --scale are for the live show, not for --still or "
        "--capture";
  } else if (o.windowed && o.desktop) {
    error = "--window and --desktop cannot be combined";
  } else if (sawCaptureOnly && o.capture.file.empty()) {
    error = "--fps, --from, --to, --frames-from, --part-of, --parts and --quality need --capture";
  } else if (o.quiet && o.stills.empty()) {
    error = "--quiet needs --still";
  } else if (sawSize && !offscreen) {
    error = "--size needs --still or --capture";
  } else if (o.capture.fromMs >= o.capture.toMs) {
    // Equal times are refused too, since the range would hold nothing. The test runs for every
    // command line; without --from and --to the defaults, 0 and kShowLengthMs, pass it. With --to
    // left at its default, a --from of kShowLengthMs fails here.
    error = "--from must be before --to";
  } else if (o.capture.historyFromMs >= 0 && !o.capture.framesFile.empty()) {
    // -1 stands for no --part-of, and 0 is a real start time, hence >= 0 rather than a test for
    // non-zero.
    error = "--part-of and --frames-from cannot be combined";
  } else if (o.parts > 0 && (o.capture.historyFromMs >= 0 || !o.capture.framesFile.empty())) {
    // 0 can stand for no --parts because parseInt refuses anything below 1 for that option.
    error = "--parts cannot be combined with --part-of or --frames-from";
  } else if (o.capture.historyFromMs > o.capture.fromMs) {
    // Equal times are allowed: the part is then the capture's own beginning, with no earlier
    // frames to draw unseen. The default of -1 cannot exceed fromMs, which is never negative.
    error = "--part-of must not be after --from";
  } else {
    return true;
  }
  return false;
}

}  // namespace

// `args` must not hold the program's name, since the walk starts at index 0 and would report it as
// an unknown option. When an option is repeated the last value wins, except for --still, which
// adds a picture each time. --help does not end the walk, so a wrong option after it still fails.
// On failure `options` keeps whatever was set before the error.
bool parseCommandLine(const std::vector<std::string> &args, Options &options, std::string &error) {
  bool sawCaptureOnly = false, sawSize = false, sawScale = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference stays on the option's own name when value() moves `i` forward, so messages
    // built later still name the right option.
    const std::string &arg = args[i];
    // Takes the next argument as the option's value and steps over it, whatever it looks like:
    // "--start --loop" consumes --loop and then fails because that is not a time. Null means the
    // arguments ran out and `error` is already set, so callers just return false.
    auto value = [&](const char *what) -> const std::string * {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--scenes") {
      options.scenes = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--window") {
      options.windowed = true;
    } else if (arg == "--desktop") {
      options.desktop = true;
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--gentle") {
      options.gentle = true;
    } else if (arg == "--start") {
      const std::string *ms = value("a time in milliseconds");
      if (!ms) return false;
      if (!parseTimeMs(*ms, options.startMs)) {
        error = notATime("--start", *ms);
        return false;
      }
    } else if (arg == "--scale") {
      const std::string *v = value("auto, 1, 0.75 or 0.5");
      if (!v) return false;
      // Set even for "--scale auto", so that checkCombination refuses any --scale beside --still
      // or --capture.
      sawScale = true;
      if (!parseScaleChoice(*v, options.scale)) {
        error = "--scale: '" + *v + "' is not auto, 1, 0.75 or 0.5";
        return false;
      }
    } else if (arg == "--renderer") {
      const std::string *v = value("auto, legacy, modern or gles");
      if (!v) return false;
      if (!gfx::parseBackend(*v, options.renderer)) {
        error = "--renderer: '" + *v + "' is not auto, legacy, modern or gles";
        return false;
      }
    } else if (arg == "--still") {
      const std::string *ms = value("a time in milliseconds and a file name");
      if (!ms) return false;
      StillRequest still{0, ""};
      if (!parseTimeMs(*ms, still.ms)) {
        error = notATime("--still", *ms);
        return false;
      }
      // The second value is asked for with the same words as the first, so a missing time and a
      // missing file name give the same message.
      const std::string *file = value("a time in milliseconds and a file name");
      if (!file) return false;
      if (file->empty()) {
        error = "--still: the file name is empty";
        return false;
      }
      if (!checkOutputName(*file, error)) return false;
      still.file = *file;
      // Added only after both time and name have passed, in the order given; repeated times or
      // names are not merged.
      options.stills.push_back(still);
    } else if (arg == "--capture") {
      const std::string *file = value("a file name");
      if (!file) return false;
      if (file->empty()) {
        error = "--capture: the file name is empty";
        return false;
      }
      if (!checkOutputName(*file, error)) return false;
      options.capture.file = *file;
    } else if (arg == "--part-of") {
      const std::string *v = value("a time in milliseconds");
      if (!v) return false;
      sawCaptureOnly = true;
      // Any accepted time, 0 included, replaces the -1 and so makes this capture a part of a
      // longer one.
      if (!parseTimeMs(*v, options.capture.historyFromMs)) {
        error = notATime("--part-of", *v);
        return false;
      }
    } else if (arg == "--parts") {
      const std::string *v = value("a number of parts");
      if (!v) return false;
      sawCaptureOnly = true;
      if (!parseInt(*v, 1, kMaxCaptureParts, options.parts)) {
        error =
            "--parts: '" + *v + "' is not a number of parts from 1 to " + std::to_string(kMaxCaptureParts);
        return false;
      }
    } else if (arg == "--fps" || arg == "--from" || arg == "--to") {
      const std::string *v = value(arg == "--fps" ? "frames per second" : "a time in milliseconds");
      if (!v) return false;
      sawCaptureOnly = true;
      // Only the parser that belongs to the option runs, so the other two settings keep their
      // values. Whether --from lies before --to is left to checkCombination, as --to may still
      // follow.
      bool ok = arg == "--fps"    ? parseInt(*v, 1, 240, options.capture.fps)
                : arg == "--from" ? parseTimeMs(*v, options.capture.fromMs)
                                  : parseTimeMs(*v, options.capture.toMs);
      if (!ok) {
        error = arg == "--fps" ? arg + ": '" + *v + "' is not a frame rate from 1 to 240" : notATime(arg, *v);
        return false;
      }
    } else if (arg == "--frames-from") {
      const std::string *file = value("a file name");
      if (!file) return false;
      sawCaptureOnly = true;
      if (file->empty()) {
        error = "--frames-from: the file name is empty";
        return false;
      }
      // This file is read, not written, so it does not go through checkOutputName as the capture's
      // own name does.
      options.capture.framesFile = *file;
    } else if (arg == "--quality") {
      const std::string *v = value("fast or share");
      if (!v) return false;
      sawCaptureOnly = true;
      if (*v != "fast" && *v != "share") {
        error = "--quality: '" + *v + "' is not fast or share";
        return false;
      }
      // The test above leaves only two possible words, so anything but "share" is "fast" here.
      options.capture.quality = *v == "share" ? CaptureQuality::Share : CaptureQuality::Fast;
    } else if (arg == "--size") {
      const std::string *v = value("a size such as 1600x1200");
      if (!v) return false;
      // Needed because the size always holds a default: without the flag, a --size for the live
      // show would go unnoticed.
      sawSize = true;
      if (!parseSize(*v, options.capture.width, options.capture.height)) {
        error = "--size: '" + *v + "' is not a 4:3 size from 160x120 to 4096x3072";
        return false;
      }
    } else {
      // A bare word ends up here as well: file names are accepted only as the value of an option.
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return checkCombination(options, sawCaptureOnly, sawSize, sawScale, error);
}

// One string literal joined from the adjacent pieces, so the caller must not free it. Its limits
// and defaults are written out by hand, while the error messages take theirs from constants such
// as kShowLengthMs; a changed constant has to be changed here too.
const char *usageText() {
  return "usage: vorlanth [--window | --desktop] [--start MS] [--loop] [--scale auto|1|0.75|0.5]\n"
         "                [--renderer auto|legacy|modern|gles] [--gentle]\n"
         "       vorlanth --still MS FILE.png [--still MS FILE.png ...] [--size WxH] [--renderer R]\n"
         "                [--quiet] [--gentle]\n"
         "       vorlanth --capture FILE [--fps N] [--from MS] [--to MS] [--size WxH] [--renderer R]\n"
         "                [--gentle]\n"
         "                [--quality fast|share] [--part-of MS | --frames-from FRAMES | --parts N]\n"
         "       vorlanth --scenes | --help | -h | --version\n"
         "  --window          play in an 800x600 window instead of fullscreen\n"
         "  --desktop         fullscreen at the desktop's own resolution, no mode switch\n"
         "                    (the picture is the largest 4:3 rectangle, with black bars)\n"
         "  --start MS        start the show at MS milliseconds (0 to 205000)\n"
         "  --loop            start again from the beginning after the end\n"
         "  --scale S         draw at S of the picture's size per axis and scale up: 1, 0.75,\n"
         "                    0.5, or auto (default: lower only while frames miss 30 fps)\n"
         "  --renderer R      draw with modern (OpenGL 3.3 core, or OpenGL ES 3.0 where\n"
         "                    there is no core context), gles (OpenGL ES 3.0) or legacy\n"
         "                    (OpenGL 1.x); auto (default): modern, legacy where it cannot\n"
         "                    run. The live show, stills and capture\n"
         "  --gentle          the show contains flashing lights; this draws its white flashes\n"
         "                    lower and slower, each block of quick black dips as one slow\n"
         "                    dip, and the corridor's bands slower (live, stills, capture)\n"
         "  --still MS FILE   render the frame at MS offscreen into a PNG file (a line for\n"
         "                    each file written; --quiet: none)\n"
         "  --capture FILE    render the show offscreen into a video with its music (ffmpeg);\n"
         "                    FILE.nut: lossless, without the music (a part to join)\n"
         "  --fps N           frames per second of the capture (default 60)\n"
         "  --from, --to MS   the captured range (default 0 to 205000)\n"
         "  --size WxH        a 4:3 size for stills and capture (default 800x600)\n"
         "  --quality Q       fast (default): quick to write; share: about half the size, a\n"
         "                    better picture, AAC, playable while it loads (slower to write)\n"
         "  --part-of MS      the capture is the part from --from of a capture from MS: the\n"
         "                    frames before it are drawn unseen, so it starts as that one would\n"
         "  --frames-from FRAMES\n"
         "                    encode the frames of FRAMES (a lossless capture of the same\n"
         "                    range) with the music instead of drawing them\n"
         "  --parts N         check the capture's output, print its range cut into at most N\n"
         "                    parts (FROM, TO, FRAMES a line) and draw nothing\n"
         "  --scenes          list the scene windows: start, end, name, flashes and fades\n"
         "Keys in the show:\n"
         "  Space             pause and resume (the music too)\n"
         "  Left, Right       5 s back, forward (with Shift: 1 s)\n"
         "  Page Up, Down     the first frame of the previous, next scene\n"
         "  Home              the first frame of the show\n"
         "  .                 one frame (1/60 s) forward while paused\n"
         "  F, Alt+Enter      fullscreen or window\n"
         "  Tab               the readout: time, scenes, frames per second, scale\n"
         "  Escape            leave\n"
         "Environment:\n"
         "  VORLANTH_DEBUG=1       the libraries' own messages (MP3 decoder, Xlib, ffmpeg)\n"
         "  VORLANTH_SHADER_LOG=1  report every shader file read, compiled and linked\n"
         "  VORLANTH_FFMPEG, VORLANTH_FFPROBE\n"
         "                         the programs a capture runs for ffmpeg and ffprobe\n";
}
