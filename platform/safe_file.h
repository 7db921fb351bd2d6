// Safe files: the one way the program and every tool write a file, and the one
// way they open a file to read. Depends only on the C library and POSIX, so
// every tool can link it (library vorlanth_safe_file); on Windows the same
// promises come from the Windows API (safe_file_windows.cpp).
//
// Writing replaces a file whole or not at all:
//
//   std::string error;
//   if (!writeFileSafely("out.png", bytes.data(), bytes.size(), error))
//     std::fprintf(stderr, "tool: %s\n", error.c_str());   // "cannot write out.png: ..."
//
// The bytes go to a temporary file `.part-XXXXXX-NAME` in the target's
// folder; every write, the fsync and the close are checked, and only then is
// the temporary file renamed over the target. On any failure, and on SIGINT,
// SIGTERM or SIGHUP while it exists, the temporary file is removed and the
// target is left as it was. A run killed outright (SIGKILL, a power cut)
// cannot remove it: the writer holds its temporary file locked (flock; on
// Windows LockFileEx) from its creation until it is renamed or removed, and
// the first write of a run into a folder removes the temporary files of
// exactly that pattern there that nobody holds (regular files only, never a
// link or a folder, nothing of another name). No output may have a name of
// that pattern, so what the sweep removes was made by a writer: such a name
// is refused (checkOutputName, and again by every open). The
// target must be a regular file or not exist yet; a symbolic link is followed
// to its regular file (the link stays). A directory, device, FIFO or socket
// is never touched: the write is refused with one line.
//
// When another program writes the contents (ffmpeg in a capture), open a
// SafeOutput, hand it temporaryPath(), and commit() once the writer has
// finished and its work is checked.
//
// Reading: readFileBounded and openRegularFile open only regular files
// (without blocking on a FIFO) and refuse anything larger than the caller's
// bound before allocating.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class SafeOutput {
 public:
  SafeOutput() = default;
  SafeOutput(const SafeOutput &) = delete;
  SafeOutput &operator=(const SafeOutput &) = delete;
  // Removes the temporary file unless commit() succeeded.
  ~SafeOutput();

  // Checks the target and creates the temporary file beside it. False with
  // "cannot write PATH: reason" in `error`.
  bool open(const std::string &path, std::string &error);
  // A checked write of all `size` bytes.
  bool write(const void *data, size_t size, std::string &error);
  // fsync, close, rename over the target, fsync of the folder.
  bool commit(std::string &error);
  // Removes the temporary file now; the target stays as it was.
  void discard();

  // The temporary file's absolute path (its name ends in the target's name,
  // so the extension stays).
  const std::string &temporaryPath() const { return temporary_; }
  // The file that will be replaced: the target with symbolic links followed.
  const std::string &targetPath() const { return target_; }

 private:
  std::string asked_, target_, temporary_;
  int fd_ = -1;
  int slot_ = -1;
};

bool writeFileSafely(const std::string &path, const void *data, size_t size, std::string &error);
// False with "cannot write PATH: ..." when the name's last part has the
// pattern of a temporary file, which a later run would sweep away. Programs
// check every output name with their arguments (a wrong command line).
bool checkOutputName(const std::string &path, std::string &error);
// The checks of SafeOutput::open without creating anything, for a program
// that should refuse a target before long work rather than after it.
bool checkOutputTarget(const std::string &path, std::string &error);
inline bool writeFileSafely(const std::string &path, const std::vector<uint8_t> &bytes, std::string &error) {
  return writeFileSafely(path, bytes.data(), bytes.size(), error);
}
inline bool writeFileSafely(const std::string &path, const std::string &text, std::string &error) {
  return writeFileSafely(path, text.data(), text.size(), error);
}

// Reads a whole regular file of at most `maxBytes` bytes. False with
// "cannot read PATH: reason" in `error`.
bool readFileBounded(const std::string &path, size_t maxBytes, std::vector<uint8_t> &bytes,
                     std::string &error);
// Opens a regular file for reading (a FIFO is refused, not waited on); null
// with the reason in `error`. The caller closes it.
std::FILE *openRegularFile(const std::string &path, std::string &error);

// True when both names lead to the same file (device and inode, links followed).
bool sameFile(const std::string &a, const std::string &b);
// The absolute form of a name (the working directory in front of a relative one).
std::string absolutePath(const std::string &path);

// A child process to kill and reap before the temporary files are removed on
// SIGINT or SIGTERM (it may still be writing them); -1 forgets it.
void setChildToStopOnSignal(pid_t pid);

#ifdef _WIN32
// The system's message for the calling thread's last error.
std::string lastError();
#endif

// Flushes standard output; false (after one line "PROGRAM: cannot write standard
// output: reason" on standard error) when anything written to it was lost.
bool finishStandardOutput(const char *program);
