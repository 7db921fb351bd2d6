// Safe files, the part that is the same on every system: a whole file in one
// call, the check of standard output, the failed write's message, the table
// of temporary files that a stop signal removes, and which names and folders
// the sweep of leftover temporary files looks at.
#include "platform/safe_file_shared.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/safe_file.h"

StopCleanup stopCleanup;

std::string writeError(const std::string &path, const std::string &why) {
  return "cannot write " + (path.empty() ? std::string("''") : path) + ": " + why;
}

int claimSlot(const std::string &path) {
  if (path.size() >= StopCleanup::kPathRoom) return -1;
  for (int i = 0; i < StopCleanup::kSlots; ++i) {
    if (stopCleanup.used[i]) continue;
    std::memcpy(stopCleanup.paths[i], path.c_str(), path.size() + 1);
    stopCleanup.used[i] = 1;
    return i;
  }
  return -1;
}

void releaseSlot(int &slot) {
  if (slot >= 0) stopCleanup.used[slot] = 0;
  slot = -1;
}

bool isTemporaryName(const char *name) {
  static const char kPrefix[] = ".part-";
  const size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  for (size_t i = prefix; i < prefix + 6; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return name[prefix + 6] == '-' && name[prefix + 7] != '\0';
}

const char kNamedLikeTemporary[] =
    "named like a temporary file (.part-XXXXXX-NAME), which a later write into its folder removes as a "
    "leftover";

bool namedLikeTemporary(const std::string &path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");
#else
  const size_t slash = path.find_last_of('/');
#endif
  return isTemporaryName(path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

bool checkOutputName(const std::string &path, std::string &error) {
  if (!namedLikeTemporary(path)) return true;
  error = writeError(path, kNamedLikeTemporary);
  return false;
}

void sweepOnce(const std::string &folder) {
  // A folder of thousands of stills is read once, not once a still.
  static std::mutex guard;
  static std::set<std::string> swept;
  std::lock_guard<std::mutex> lock(guard);
  if (swept.insert(folder).second) sweepLeftovers(folder);
}

void setChildToStopOnSignal(pid_t pid) {
  installStopHandlers();
  stopCleanup.child = static_cast<sig_atomic_t>(pid);
}

SafeOutput::~SafeOutput() { discard(); }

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
