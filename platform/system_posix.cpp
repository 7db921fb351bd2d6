// The system services of system.h on Linux and other POSIX systems: the
// child through posix_spawn and pipes, /proc/self/exe, SDL's X11, Wayland
// and KMSDRM drivers, ALSA's error handler and libmpg123's quiet flag.
// Depends on the C library, the dynamic loader and the safe writer (a child
// to stop on a signal).
#include "platform/system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/library_output.h"
#include "platform/safe_file.h"

extern char **environ;

bool startChildProcess(const std::vector<std::string> &args, ChildProcess &child,
                       const std::string &missingHint, std::string &error, bool readOutput) {
  // A dead child must show up as a failed write, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  // The child's standard input, error and (when asked for) output.
  int fds[2] = {-1, -1}, errs[2] = {-1, -1}, outs[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {fds[0], fds[1], errs[0], errs[1], outs[0], outs[1]})
      if (fd >= 0) close(fd);
  };
  if (pipe2(fds, O_CLOEXEC) != 0 || pipe2(errs, O_CLOEXEC) != 0 ||
      (readOutput && pipe2(outs, O_CLOEXEC) != 0)) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    closeAll();
    return false;
  }
  // A pipe that holds a whole 800 x 600 frame: one write and one wake-up of
  // the child a frame instead of a dozen 64 KB hand-overs, each of which can
  // preempt a rasterizer thread. Where the system refuses, 64 KB still works.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  if (readOutput) fcntl(outs[1], F_SETPIPE_SZ, 1 << 20);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errs[1], STDERR_FILENO);
  if (readOutput) posix_spawn_file_actions_adddup2(&actions, outs[1], STDOUT_FILENO);
  std::vector<char *> argv;
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  // No Ctrl-C between the start of the child and the moment a signal would
  // stop it too; the child itself starts with no signal blocked.
  sigset_t stops, before, none;
  sigemptyset(&stops);
  sigemptyset(&none);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  // Stopped with us: an interrupted capture leaves no child writing on.
  if (rc == 0) setChildToStopOnSignal(pid);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    closeAll();
    error = rc == ENOENT ? "'" + args[0] + "' not found: " + missingHint
                         : "cannot start " + args[0] + ": " + std::strerror(rc);
    return false;
  }
  // The child's ends are the child's now.
  for (int *end : {&fds[0], &errs[1], &outs[1]}) {
    if (*end >= 0) close(*end);
    *end = -1;
  }
  child.process = pid;
  child.input = fds[1];
  child.messages = errs[0];
  child.output = outs[0];
  return true;
}

bool writeToChild(ChildProcess &child, const uint8_t *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(static_cast<int>(child.input), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

size_t readFromChild(ChildProcess &child, char *buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(child.messages), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

size_t readChildOutput(ChildProcess &child, uint8_t *buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(child.output), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

void closeChildInput(ChildProcess &child) {
  if (child.input >= 0) close(static_cast<int>(child.input));
  child.input = -1;
}

void closeChildMessages(ChildProcess &child) {
  if (child.messages >= 0) close(static_cast<int>(child.messages));
  child.messages = -1;
}

void closeChildOutput(ChildProcess &child) {
  if (child.output >= 0) close(static_cast<int>(child.output));
  child.output = -1;
}

std::string waitForChild(ChildProcess &child, const std::string &name) {
  // Stopped with us for as long as it runs (an encode from a frames file
  // runs for minutes here), and forgotten once it has ended but before it is
  // reaped: until then its number cannot be another process's.
  const pid_t pid = static_cast<pid_t>(child.process);
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  setChildToStopOnSignal(-1);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  child.process = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status)) return name + " was killed by signal " + std::to_string(WTERMSIG(status));
  return name + " failed with exit status " + std::to_string(WEXITSTATUS(status));
}

std::string systemExecutablePath() { return "/proc/self/exe"; }

std::string systemWorkingDirectory() {
  char folder[PATH_MAX];
  return getcwd(folder, sizeof folder) ? folder : "";
}

bool systemPathExists(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

const char *systemDisplayDrivers() {
  // Wayland is tried only where a session names it.
  return std::getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
}

// A display that is named but does not answer is told apart from none at all.
std::string systemNoDisplayMessage() {
  const char *x11 = std::getenv("DISPLAY");
  if (x11 && *x11)
    return std::string("the X11 display ") + x11 + " did not answer; no Wayland or KMSDRM display found";
  return "no X11, Wayland or KMSDRM display found";
}

bool systemHasOffscreenDriver() { return true; }

const char *systemPathSeparators() { return "/"; }

namespace {

// ALSA prints its own errors for a machine without a sound card; the show
// reports the missing device in one line of its own instead.
void silentAlsaError(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

void systemQuietenAudioLibrary() {
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  void *alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(silentAlsaError);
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

bool systemStandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }
