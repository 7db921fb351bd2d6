// Safe files, the part that is the same on every system: a whole file in one
// call, and the check of standard output.
#include <cerrno>
#include <cstring>

#include "platform/safe_file.h"

bool writeFileSafely(const std::string &path, const void *data, size_t size, std::string &error) {
  SafeOutput out;
  return out.open(path, error) && out.write(data, size, error) && out.commit(error);
}

bool finishStandardOutput(const char *program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program,
               std::strerror(errno != 0 ? errno : EIO));
  return false;
}
