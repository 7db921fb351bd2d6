// Parsing of the program's options.
#include "app/command_line.h"

#include <cerrno>
#include <cstdlib>

bool parseTimeMs(const std::string &text, int64_t &ms) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  char *end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > showLengthMs) return false;
  ms = value;
  return true;
}

bool parseCommandLine(const std::vector<std::string> &args, Options &options, std::string &error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &arg = args[i];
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
    } else if (arg == "--window") {
      options.windowed = true;
    } else if (arg == "--start") {
      const std::string *ms = value("a time in milliseconds");
      if (!ms) return false;
      if (!parseTimeMs(*ms, options.startMs)) {
        error = "--start: '" + *ms + "' is not a time from 0 to 205000 ms";
        return false;
      }
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}

const char *usageText() {
  return "usage: vorlanth [--window] [--start MS]\n"
         "       vorlanth --help | --version\n"
         "  --window     play in an 800x600 window instead of fullscreen\n"
         "  --start MS   start the show at MS milliseconds (0 to 205000)\n"
         "Escape leaves the show.\n";
}
