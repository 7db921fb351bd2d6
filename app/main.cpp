// The program's entry point: the command line, then the show.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/offscreen_render.h"
#include "app/shell.h"
#include "app/video_capture.h"
#include "platform/data_files.h"
#include "platform/memory.h"
#include "platform/safe_file.h"

int main(int argc, char **argv) {
  reserveHugePageHeap();
  std::vector<std::string> args(argv + 1, argv + argc);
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
    std::printf("vorlanth %s\n", VORLANTH_VERSION);
    return finishStandardOutput("vorlanth") ? 0 : 1;
  }
  if (!options.stills.empty()) return runStills(options.stills, options.width, options.height, "music.mp3");
  if (!options.captureFile.empty()) {
    DataFile music = findDataFile("music.mp3");
    if (!music.found)
      std::fprintf(stderr, "vorlanth: warning: music.mp3 %s; the video is silent\n", music.problem.c_str());
    CaptureSettings capture{options.captureFile,  music.found ? music.path : "",
                            options.fps,          options.fromMs,
                            options.toMs,         options.width,
                            options.height,       options.framesFile,
                            options.historyFromMs};
    return runCapture(capture);
  }
  return runShow(options);
}
