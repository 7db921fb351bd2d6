// Library lines: the VORLANTH_DEBUG switch and the quiet MP3 decoder.
#include "platform/library_output.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

bool libraryLinesWanted() {
  static const bool wanted = [] {
    const char *value = std::getenv("VORLANTH_DEBUG");
    return value && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

// SDL_mixer decodes MP3 with libmpg123, which prints notes and errors about a
// damaged stream on standard error, from the audio thread, for as long as the
// track plays. SDL_mixer makes the decoder's handles; the program takes their
// creation over (the executable's definition comes first) and sets the
// decoder's own quiet flag on each. The values are libmpg123's
// MPG123_ADD_FLAGS and MPG123_QUIET.
extern "C" void *mpg123_new(const char *decoder, int *error) {
  using New = void *(*)(const char *, int *);
  using Param = int (*)(void *, int, long, double);
  static const New create = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
  static const Param param = reinterpret_cast<Param>(dlsym(RTLD_NEXT, "mpg123_param"));
  if (!create) {
    if (error) *error = -1;  // MPG123_ERR
    return nullptr;
  }
  void *handle = create(decoder, error);
  constexpr int kAddFlags = 2;
  constexpr long kQuiet = 0x20;
  if (handle && param && !libraryLinesWanted()) param(handle, kAddFlags, kQuiet, 0.0);
  return handle;
}
