// The safe writer and the bounded reader on real files in a scratch folder:
// what each kind of target becomes, that a failed write leaves the target and
// no temporary file, that the next write into a folder sweeps what a killed
// writer left there and nothing else, and that non-regular inputs are refused
// without waiting.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/safe_file.h"

namespace fs = std::filesystem;

namespace {

class SafeFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen letters over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/safe_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string &name) const { return (dir / name).string(); }
  static std::string contents(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void put(const std::string &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Starts a child that runs `body`, which calls `ready` once the child is
  // where the test wants it; returns then, or -1 when the child ended first.
  template <typename Body>
  static pid_t startChild(Body body) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      body([&] {
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
      });
      _exit(5);
    }
    close(ready[1]);  // a child that failed ends the read below
    char c = 0;
    const bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return started ? child : -1;
  }
  // Sends `signal` to the child; its status once it has ended.
  static int stop(pid_t child, int signal) {
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  // Starts a child that opens `target` through a SafeOutput, writes half of
  // it, runs `meanwhile` on it and then waits, holding its temporary file:
  // a writer caught mid-write. A byte on `go` lets it commit, exit 0 when
  // that worked.
  pid_t startWriter(const std::string &target, int go[2], void (*meanwhile)(SafeOutput &) = nullptr) {
    if (pipe(go) != 0) return -1;
    return startChild([&](auto ready) {
      SafeOutput out;
      std::string error;
      if (!out.open(target, error) || !out.write("half a file", 11, error)) _exit(3);
      if (meanwhile) meanwhile(out);
      ready();
      char c = 1;
      if (read(go[0], &c, 1) != 1) _exit(4);
      _exit(out.commit(error) ? 0 : 5);
    });
  }
  static int finish(pid_t child, int go[2]) {
    char c = 1;
    if (write(go[1], &c, 1) != 1) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(go[0]);
    close(go[1]);
    return status;
  }
  // Names of leftover temporary files in the folder.
  int temporaryFiles() const {
    int n = 0;
    for (const auto &entry : fs::directory_iterator(dir))
      n += entry.path().filename().string().rfind(".part-", 0) == 0;
    return n;
  }

  fs::path dir;
};

}  // namespace

TEST_F(SafeFile, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("new.bin"), std::string("fresh"), error)) << error;
  EXPECT_EQ(contents(path("new.bin")), "fresh");
  // Longer than its replacement, so a tail of old bytes left behind would show in the comparison.
  put(path("old.bin"), "a much longer old content");
  // 0640 is neither mkstemp's 0600 nor the usual 0644 of a new file, so finding it again means it
  // came from the old file.
  chmod(path("old.bin").c_str(), 0640);
  ASSERT_TRUE(writeFileSafely(path("old.bin"), std::string("short"), error)) << error;
  EXPECT_EQ(contents(path("old.bin")), "short");
  struct stat st {};
  stat(path("old.bin").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Names that look like options or URLs are plain names here.
  for (const char *name : {"-x.png", "take2:final.png"}) {
    ASSERT_TRUE(writeFileSafely(path(name), std::string(name), error)) << error;
    EXPECT_EQ(contents(path(name)), name);
  }
  EXPECT_EQ(temporaryFiles(), 0);
}

TEST_F(SafeFile, FollowsALinkToARegularFileAndKeepsTheLink) {
  put(path("real.png"), "old");
  // The link's text is relative and resolves from the link's own folder, not from the working
  // directory.
  fs::create_symlink("real.png", dir / "link.png");
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("link.png"), std::string("new"), error)) << error;
  // is_symlink looks at the link itself. Renaming a new file over link.png would have made it a
  // regular file and left real.png old.
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_EQ(contents(path("real.png")), "new");
}

TEST_F(SafeFile, RefusesTargetsThatAreNotRegularFilesAndTouchesNothing) {
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_symlink("missing.png", dir / "dangling.png");
  fs::create_symlink("folder", dir / "folder-link");
  // A name a later run would sweep away as a leftover, given or behind a link.
  put(path(".part-abc123-real.png"), "a file named like ours");
  fs::create_symlink(".part-abc123-real.png", dir / "mine.png");
  const std::string likeOurs =
      "named like a temporary file (.part-XXXXXX-NAME), which a later write into its folder removes as a "
      "leftover";
  struct Case {
    std::string target, reason;
  } cases[] = {
      {path("folder"), "not a regular file (a directory)"},
      {path("fifo"), "not a regular file (a FIFO)"},
      {"/dev/null", "not a regular file (a character device)"},
      {path("dangling.png"), "a symbolic link to a missing file"},
      {path("folder-link"), "not a regular file (a directory)"},
      {path("no-folder/x.png"), "No such file or directory"},
      {"", "the file name is empty"},
      {path(".part-abc123-mine.png"), likeOurs},
      {path("mine.png"), likeOurs},
      {".part-Vid3o0-final.mp4", likeOurs},
  };
  for (const Case &c : cases) {
    std::string error, checked;
    EXPECT_FALSE(checkOutputTarget(c.target, checked)) << c.target;
    EXPECT_FALSE(writeFileSafely(c.target, std::string("x"), error)) << c.target;
    const std::string shown = c.target.empty() ? "''" : c.target;
    EXPECT_EQ(error, "cannot write " + shown + ": " + c.reason);
    EXPECT_EQ(checked, error);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
  EXPECT_FALSE(fs::exists(dir / "missing.png"));
  EXPECT_FALSE(fs::exists(dir / ".part-abc123-mine.png"));
  EXPECT_FALSE(fs::exists(".part-Vid3o0-final.mp4"));
  EXPECT_EQ(temporaryFiles(), 1);  // the one named like ours, left alone
  std::string error;
  EXPECT_FALSE(checkOutputName("out/.part-abc123-x.png", error));
  EXPECT_EQ(error, "cannot write out/.part-abc123-x.png: " + likeOurs);
  for (const char *name : {"out.png", ".part-abc123-", ".part-abc12-x.png", "a/.part-x", ".part-abc123"})
    EXPECT_TRUE(checkOutputName(name, error)) << name;
}

TEST_F(SafeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // A file size limit stands in for a full disk: the write fails half way.
  put(path("keep.bin"), "the old contents");
  // By default SIGXFSZ would end the test process. Ignored, the write past the limit fails with
  // EFBIG, which reads "File too large".
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit goes down, so the process may raise it again without privileges. 4096 of
  // the 100000 bytes fit.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = writeFileSafely(path("keep.bin"), std::string(100000, 'x'), error);
  // The limit holds for the whole process, so it is lifted before the expectations write any
  // report.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write " + path("keep.bin") + ": File too large");
  EXPECT_EQ(contents(path("keep.bin")), "the old contents");
  EXPECT_EQ(temporaryFiles(), 0);
}

TEST_F(SafeFile, AnOutputNotCommittedIsRemoved) {
  put(path("video.mp4"), "old video");
  std::string temporary;
  {
    // Declared in an inner scope: its destructor runs at the closing brace, without a commit, and
    // has to remove the file.
    SafeOutput out;
    std::string error;
    ASSERT_TRUE(out.open(path("video.mp4"), error)) << error;
    temporary = out.temporaryPath();
    // The temporary file keeps the target's name at its end (and so its extension).
    EXPECT_EQ(temporary.rfind(".mp4"), temporary.size() - 4);
    EXPECT_EQ(fs::path(temporary).parent_path(), dir);
    // Written by name and not through out, as another program would do it.
    put(temporary, "half a video");
  }
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(contents(path("video.mp4")), "old video");
}

TEST_F(SafeFile, ASignalMidWriteRemovesTheTemporaryFileAndEndsTheProcessAsBefore) {
  put(path("keep.png"), "old");
  for (int signal : {SIGINT, SIGTERM}) {
    const pid_t child = startChild([&](auto ready) {
      SafeOutput out;
      std::string error;
      if (!out.open(path("keep.png"), error) || !out.write("half a picture", 14, error)) _exit(3);
      ready();
      pause();  // the signal comes here, half way through the file
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(temporaryFiles(), 1);
    const int status = stop(child, signal);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(temporaryFiles(), 0);
    EXPECT_EQ(contents(path("keep.png")), "old");
  }
}

// A stop can come at any moment, also between making a temporary file and
// recording it for removal. A writer that makes and drops temporary files as
// fast as it can is stopped 100 times at moments spread over its loop: no
// temporary file may be left, and the signal ends it as before.
TEST_F(SafeFile, AStopWhileATemporaryFileIsMadeLeavesNoneBehind) {
  for (int round = 0; round < 100; ++round) {
    const pid_t child = startChild([&](auto ready) {
      SafeOutput out;
      std::string error;
      if (!out.open(path("busy.png"), error)) _exit(3);
      ready();
      for (;;) {
        out.discard();
        if (!out.open(path("busy.png"), error)) _exit(4);
      }
    });
    ASSERT_GT(child, 0) << "round " << round;
    usleep(static_cast<useconds_t>(200 + 37 * round));
    const int status = stop(child, SIGTERM);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "round " << round << ", status " << status;
    ASSERT_EQ(temporaryFiles(), 0) << "round " << round;
  }
}

TEST_F(SafeFile, TheNextWriteIntoAFolderSweepsWhatAKilledWriterLeft) {
  put(path("keep.png"), "old");
  int go[2];
  const pid_t child = startWriter(path("keep.png"), go);
  ASSERT_GT(child, 0);
  kill(child, SIGKILL);  // no handler runs: the temporary file stays
  // Once waitpid has returned, the child's descriptors are closed, so the next writer meets a file
  // that nobody holds.
  const int status = finish(child, go);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  ASSERT_EQ(temporaryFiles(), 1);
  std::string error;
  // Another target name on purpose: the sweep goes by folder, not by the file being written.
  ASSERT_TRUE(writeFileSafely(path("next.png"), std::string("next"), error)) << error;
  EXPECT_EQ(temporaryFiles(), 0);
  EXPECT_EQ(contents(path("keep.png")), "old");
  EXPECT_EQ(contents(path("next.png")), "next");
}

TEST_F(SafeFile, ARunningWritersTemporaryFileIsNotSwept) {
  // The writer hands its temporary path to another program, which opens and
  // truncates it as ffmpeg does: the file the writer holds is the same.
  auto rewrite = [](SafeOutput &out) {
    // O_TRUNC empties the existing file and keeps its inode. A new file renamed over the path
    // would not be the one the writer holds.
    const int fd = open(out.temporaryPath().c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || write(fd, "a video", 7) != 7) _exit(6);
    close(fd);
  };
  int go[2];
  const pid_t child = startWriter(path("video.mp4"), go, rewrite);
  ASSERT_GT(child, 0);
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("other.png"), std::string("other"), error)) << error;
  // The one left is the running child's; the write of other.png has already cleaned up its own.
  EXPECT_EQ(temporaryFiles(), 1);
  const int status = finish(child, go);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The commit publishes what the other program wrote, not the "half a file" from before.
  EXPECT_EQ(contents(path("video.mp4")), "a video");
  EXPECT_EQ(temporaryFiles(), 0);
}

TEST_F(SafeFile, TheSweepTouchesNothingButLeftoversOfOurs) {
  // The full pattern: .part-, six letters or digits, a dash and at least one more character.
  put(path(".part-a1B2c3-left.png"), "a killed run's");
  put(path("keep.txt"), "kept");
  // Each name misses the pattern in one way: too few or too many characters, no leading dot, an
  // underscore, nothing after the second dash, or no second dash.
  const char *files[] = {".part-x",        "part-123456-a", ".part-12345-a", ".part-1234567-a",
                         ".part-12_456-a", ".part-123456-", ".part-123456"};
  for (const char *name : files) put(path(name), name);
  // From here the names fit but the kinds do not: links, a folder and a FIFO stay, and the sweep
  // does not go down into the folder.
  fs::create_symlink("keep.txt", dir / ".part-abcdef-link");
  fs::create_symlink("missing", dir / ".part-abcdef-dangling");
  fs::create_directory(dir / ".part-abcdef-folder");
  put(path(".part-abcdef-folder/.part-abcdef-inside"), "inside");
  ASSERT_EQ(mkfifo(path(".part-abcdef-fifo").c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(writeFileSafely(path("new.png"), std::string("new"), error)) << error;
  EXPECT_FALSE(fs::exists(dir / ".part-a1B2c3-left.png"));
  for (const char *name : files) EXPECT_EQ(contents(path(name)), name);
  EXPECT_TRUE(fs::is_symlink(dir / ".part-abcdef-link"));
  EXPECT_TRUE(fs::is_symlink(dir / ".part-abcdef-dangling"));
  EXPECT_EQ(contents(path("keep.txt")), "kept");
  EXPECT_EQ(contents(path(".part-abcdef-folder/.part-abcdef-inside")), "inside");
  EXPECT_TRUE(fs::is_fifo(dir / ".part-abcdef-fifo"));
}

TEST_F(SafeFile, ReadsOnlyRegularFilesWithinTheirBound) {
  put(path("small.bin"), "0123456789");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  std::vector<uint8_t> bytes;
  std::string error;
  // The bound is inclusive: ten bytes pass a bound of 10, and the same file fails below with 9.
  ASSERT_TRUE(readFileBounded(path("small.bin"), 10, bytes, error)) << error;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
  struct Case {
    std::string file, reason;
  } cases[] = {
      {path("small.bin"), "larger than 9 bytes"},    {path("folder"), "not a regular file (a directory)"},
      {path("fifo"), "not a regular file (a FIFO)"}, {"/dev/zero", "not a regular file (a character device)"},
      {path("none"), "No such file or directory"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(readFileBounded(c.file, 9, bytes, error)) << c.file;
    EXPECT_EQ(error, "cannot read " + c.file + ": " + c.reason);
    // small.bin fails only for its size, and openRegularFile takes no bound, so it is left out
    // here.
    if (c.file != path("small.bin")) {
      EXPECT_EQ(openRegularFile(c.file, error), nullptr) << c.file;
    }
  }
  std::FILE *file = openRegularFile(path("small.bin"), error);
  ASSERT_NE(file, nullptr) << error;
  // The checks made while opening have read nothing: the stream stands at the first byte.
  EXPECT_EQ(std::fgetc(file), '0');
  std::fclose(file);
}

TEST_F(SafeFile, SameFileComparesFilesNotNames) {
  put(path("music.mp3"), "tune");
  fs::create_symlink("music.mp3", dir / "alias.mp3");
  // The "." stays in the joined path, so the two names differ as text.
  EXPECT_TRUE(sameFile(path("music.mp3"), (dir / "." / "music.mp3").string()));
  EXPECT_TRUE(sameFile(path("alias.mp3"), path("music.mp3")));
  // other.mp3 does not exist, and a missing file is the same as no other.
  EXPECT_FALSE(sameFile(path("music.mp3"), path("other.mp3")));
}
