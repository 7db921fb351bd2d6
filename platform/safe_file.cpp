// Safe files on POSIX: temporary-file-and-rename writing, the signal clean-up
// that removes temporary files of an interrupted run, the sweep of those a
// killed run left (each writer holds its own under flock), and bounded
// reading of regular files only.
#include "platform/safe_file.h"
#include "platform/safe_file_shared.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int signal) {
  const pid_t child = static_cast<pid_t>(stopCleanup.child);
  if (child > 0) {
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (int i = 0; i < StopCleanup::kSlots; ++i)
    if (stopCleanup.used[i]) unlink(stopCleanup.paths[i]);
  // The handler was reset on entry (SA_RESETHAND): the signal, delivered
  // again on return, ends the process as it would have without us.
  raise(signal);
}

// Holds the stop signals back in this thread while it lives, so that a
// temporary file is never made without being recorded for removal on a stop:
// a signal in between would leave it behind. The threads of SDL and Mesa hold
// them back for good, so a stop reaches this thread and waits here.
class StopsHeldBack {
 public:
  StopsHeldBack() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kCaughtSignals) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &previous_);
  }
  ~StopsHeldBack() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopsHeldBack(const StopsHeldBack &) = delete;
  StopsHeldBack &operator=(const StopsHeldBack &) = delete;

 private:
  sigset_t previous_;
};

const char *kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string notRegular(mode_t mode) { return std::string("not a regular file (") + kindOf(mode) + ")"; }

std::string folderOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t newFileMode() {
  static const mode_t mask = [] {
    const mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

bool writeAll(int fd, const uint8_t *data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void syncFolder(const std::string &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Opens for reading without waiting on a FIFO; -1 with the reason in `error`.
int openForReading(const std::string &path, struct stat &st, std::string &error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error =
        "cannot read " + path + ": " + (S_ISREG(st.st_mode) ? std::strerror(errno) : notRegular(st.st_mode));
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool sameInode(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks a new temporary file before anything is written to it and keeps it
// locked until commit or discard; a program handed its path (ffmpeg) opens
// the same file, so the lock stays. A run sweeping the folder may have taken
// the file for a leftover in the instant before the lock: then it is gone
// from its name, and false asks for another. Where the file system has no
// locks, no sweep can take one either, and the file is kept.
bool lockNewFile(int fd, const std::string &path) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat opened {
  }, named{};
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && sameInode(opened, named);
}

// Removes `name` in the folder `dir` if it is a regular file that nobody
// holds locked, and still the file that was locked when it goes.
void removeIfAbandoned(int dir, const char *name) {
  struct stat named {};
  if (fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(opened, named))
    unlinkat(dir, name, 0);
  close(fd);
}

}  // namespace

void sweepLeftovers(const std::string &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR *dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (const dirent *entry = readdir(dir))
    if (isTemporaryName(entry->d_name)) removeIfAbandoned(fd, entry->d_name);
  closedir(dir);
}

namespace {

// Where a write to `path` goes: the path itself (new or a regular file), or
// the regular file a symbolic link leads to. False with the reason in `why`.
bool resolveTarget(const std::string &path, std::string &target, bool &exists, struct stat &st,
                   std::string &why) {
  if (path.empty()) {
    why = "the file name is empty";
    return false;
  }
  exists = lstat(path.c_str(), &st) == 0;
  if (!exists) {
    if (errno != ENOENT) {
      why = std::strerror(errno);
      return false;
    }
    target = path;
    return true;
  }
  if (S_ISLNK(st.st_mode)) {
    // Written through to the file the link names; a link to nothing is not
    // followed (it could point anywhere).
    if (stat(path.c_str(), &st) != 0) {
      why = errno == ENOENT ? "a symbolic link to a missing file" : std::strerror(errno);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      why = notRegular(st.st_mode);
      return false;
    }
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) {
      why = std::strerror(errno);
      return false;
    }
    target = resolved;
    return true;
  }
  if (!S_ISREG(st.st_mode)) {
    why = notRegular(st.st_mode);
    return false;
  }
  target = path;
  return true;
}

}  // namespace

// Catches the signals whose default action ends the process; a signal that is
// ignored or already handled is left alone.
void installStopHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : kCaughtSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool checkOutputTarget(const std::string &path, std::string &error) {
  std::string target, why;
  bool exists = false;
  struct stat st {};
  if (!resolveTarget(path, target, exists, st, why)) {
    error = writeError(path, why);
    return false;
  }
  // A link leads to the file replaced, whose name counts too.
  if (namedLikeTemporary(path) || namedLikeTemporary(target)) {
    error = writeError(path, kNamedLikeTemporary);
    return false;
  }
  if (access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
    error = writeError(path, std::strerror(errno));
    return false;
  }
  return true;
}

bool SafeOutput::open(const std::string &path, std::string &error) {
  discard();
  asked_ = path;
  auto fail = [&](const std::string &why) {
    error = writeError(path, why);
    return false;
  };
  std::string why;
  bool exists = false;
  struct stat st {};
  if (!resolveTarget(path, target_, exists, st, why)) return fail(why);
  if (namedLikeTemporary(path) || namedLikeTemporary(target_)) return fail(kNamedLikeTemporary);
  const std::string folder = absolutePath(folderOf(target_));
  sweepOnce(folder);
  std::string base = baseOf(target_);
  // ".part-XXXXXX-" + the name, within the longest file name a folder takes.
  const size_t room = NAME_MAX - 13;
  if (base.size() > room) base = base.substr(base.size() - room);
  const std::string name = folder + "/.part-XXXXXX-" + base;
  installStopHandlers();
  const StopsHeldBack heldBack;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkostemps(buffer.data(), static_cast<int>(base.size() + 1), O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    if (lockNewFile(fd, buffer.data())) {
      fd_ = fd;
      temporary_ = buffer.data();
    } else {
      close(fd);
      if (attempt == 3) return fail("the temporary file was removed as it was made");
    }
  }
  slot_ = claimSlot(temporary_);
  // The new file gets the old one's permissions (and owner, when we may).
  if (exists) {
    fchmod(fd_, st.st_mode & 07777);
    // Where the owner cannot be kept the file is ours; its contents are right.
    if (geteuid() == 0 && fchown(fd_, st.st_uid, st.st_gid) != 0) errno = 0;
  } else {
    fchmod(fd_, newFileMode());
  }
  return true;
}

bool SafeOutput::write(const void *data, size_t size, std::string &error) {
  if (fd_ < 0) {
    error = writeError(asked_, "the file is not open");
    return false;
  }
  if (!writeAll(fd_, static_cast<const uint8_t *>(data), size)) {
    error = writeError(asked_, std::strerror(errno));
    discard();
    return false;
  }
  return true;
}

bool SafeOutput::commit(std::string &error) {
  if (fd_ < 0) {
    error = writeError(asked_, "the file is not open");
    return false;
  }
  auto fail = [&](const std::string &why) {
    error = writeError(asked_, why);
    discard();
    return false;
  };
  if (fsync(fd_) != 0 && errno != EINVAL) return fail(std::strerror(errno));
  // A second descriptor of the same open file keeps the lock from the
  // checked close until the rename: a sweep never finds the file unheld.
  const int held = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return fail(std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  auto failHeld = [&](const std::string &why) {
    fail(why);
    close(held);
    return false;
  };
  if (close(fd) != 0) return failHeld(std::strerror(errno));
  // Whatever took the target's place meanwhile must still be a regular file.
  struct stat st {};
  if (lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return failHeld(notRegular(st.st_mode));
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return failHeld(std::strerror(errno));
  close(held);
  releaseSlot(slot_);
  temporary_.clear();
  syncFolder(folderOf(target_));
  return true;
}

void SafeOutput::discard() {
  // Removed while still locked, then closed.
  if (!temporary_.empty()) unlink(temporary_.c_str());
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  temporary_.clear();
  releaseSlot(slot_);
}

bool readFileBounded(const std::string &path, size_t maxBytes, std::vector<uint8_t> &bytes,
                     std::string &error) {
  struct stat st {};
  const int fd = openForReading(path, st, error);
  if (fd < 0) return false;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) {
    error = "cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
    close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot read " + path + ": " + (n == 0 ? "the file became shorter" : std::strerror(errno));
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return true;
}

std::FILE *openRegularFile(const std::string &path, std::string &error) {
  struct stat st {};
  const int fd = openForReading(path, st, error);
  if (fd < 0) return nullptr;
  std::FILE *file = fdopen(fd, "rb");
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    close(fd);
  }
  return file;
}

bool sameFile(const std::string &a, const std::string &b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string absolutePath(const std::string &path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return path;
  return std::string(here) + "/" + path;
}
