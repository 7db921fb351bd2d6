// The program's entry point: the command line, then the show.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/shell.h"

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  std::string error;
  if (!parseCommandLine(args, options, error)) {
    std::fprintf(stderr, "vorlanth: %s\n%s", error.c_str(), usageText());
    return 2;
  }
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("vorlanth %s\n", VORLANTH_VERSION);
    return 0;
  }
  return runShow(options);
}
