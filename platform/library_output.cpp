// Library lines: the VORLANTH_DEBUG switch.
#include "platform/library_output.h"

#include <cstdlib>
#include <cstring>

// Reads the environment once, on the first call; later changes to the variable go unnoticed.
bool libraryLinesWanted() {
  static const bool wanted = [] {
    const char *value = std::getenv("VORLANTH_DEBUG");
    return value && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}
