// Library lines: the VORLANTH_DEBUG switch and the redirection of standard
// error around library calls that print.
#include "app/library_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool libraryLinesWanted() {
  static const bool wanted = [] {
    const char *value = std::getenv("VORLANTH_DEBUG");
    return value && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

QuietStandardError::QuietStandardError() {
  if (libraryLinesWanted()) return;
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}
