// The command line: what the user asked for, or the one-line error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  bool help = false;
  bool version = false;
  bool windowed = false;
  int64_t startMs = 0;
};

// The last demo time the show can be asked to start at.
constexpr int64_t showLengthMs = 205000;

// False with a one-line message in `error` for a wrong command line.
bool parseCommandLine(const std::vector<std::string> &args, Options &options, std::string &error);
// Reads a time in milliseconds within [0, showLengthMs].
bool parseTimeMs(const std::string &text, int64_t &ms);
const char *usageText();
