// The program's entry point: the command line, then the front end it asks
// for (the live show, stills, a capture or the parts of one).
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/live_show.h"
#include "app/scene_list.h"
#include "app/stills.h"
#include "app/video_capture.h"
#include "platform/memory.h"
#include "platform/safe_file.h"
#ifdef _WIN32
#include "platform/system.h"
#endif

// The second line of --version, after "vorlanth VERSION".
constexpr const char *kLicenceLine =
    "Copyright 2026 The Vorlanth developers. MIT licence: free to use, change and share; no warranty.";

int main(int argc, char **argv) {
  reserveHugePageHeap();
#ifdef _WIN32
  systemConnectConsole();
  const std::vector<std::string> args = systemArguments();
#else
  const std::vector<std::string> args(argv + 1, argv + argc);
#endif
  Options options;
  std::string error;
  if (!parseCommandLine(args, options, error)) {
    std::fprintf(stderr, "vorlanth: %s\n%s", error.c_str(), usageText());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText(), stdout);
    return finishStandardOutput("vorlanth") ? 0 : 1;
  }
  if (options.version) {
    std::printf("vorlanth %s\n%s\n", VORLANTH_VERSION, kLicenceLine);
    return finishStandardOutput("vorlanth") ? 0 : 1;
  }
  if (options.scenes) {
    std::fputs(sceneListText().c_str(), stdout);
    return finishStandardOutput("vorlanth") ? 0 : 1;
  }
  if (!options.stills.empty())
    return runStills(options.stills, options.capture.width, options.capture.height, options.renderer,
                     options.quiet, options.gentle);
  if (options.parts > 0) return printCaptureParts(options.capture, options.parts);
  if (!options.capture.file.empty()) return runCapture(options.capture, options.renderer, options.gentle);
  return runLiveShow(options);
}
