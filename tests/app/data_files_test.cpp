// The data lookup: which of the three places wins, and the message when none
// holds the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_files.h"

namespace fs = std::filesystem;

namespace {

// A working directory, an executable's folder and a data folder under one
// temporary root; the test runs inside the working directory.
class DataLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("vorlanth_data_lookup_" + std::to_string(getpid()));
    for (const char *d : {"cwd", "bin", "share"}) fs::create_directories(root / d);
    // Saved before moving into cwd, because TearDown has to return there.
    previous = fs::current_path();
    fs::current_path(root / "cwd");
    // The empty folder stands for the working directory and yields a bare relative name such as
    // "music.mp3". The labels matter too: the failure message is built from them.
    places = {{"", "the working directory"},
              {(root / "bin").string(), "the executable's folder " + (root / "bin").string()},
              {(root / "share").string(), "the data folder " + (root / "share").string()}};
  }
  void TearDown() override {
    // Leave the temporary tree before deleting it, or the process would be left in a working
    // directory that no longer exists.
    fs::current_path(previous);
    fs::remove_all(root);
  }
  fs::path root, previous;
  std::vector<DataPlace> places;
};

}  // namespace

// Each case creates the entry in its holder folders, looks it up and removes it again, so the
// table covers both the order of the places and lookups of files and folders.
TEST_F(DataLookup, TheFirstPlaceThatHasTheEntryWins) {
  struct Case {
    const char *what;
    const char *name;
    std::vector<const char *> holders;  // folders under the root that hold it
    std::string expected;               // "" when none has it
  };
  const std::string bin = (root / "bin").string(), share = (root / "share").string();
  const Case cases[] = {
      {"working directory wins", "music.mp3", {"cwd", "bin", "share"}, "music.mp3"},
      {"beside the executable", "music.mp3", {"bin", "share"}, bin + "/music.mp3"},
      {"the data folder", "music.mp3", {"share"}, share + "/music.mp3"},
      {"a folder, beside the executable", "shaders", {"bin", "share"}, bin + "/shaders"},
      {"a folder in the working directory", "shaders", {"cwd", "share"}, "shaders"},
      {"none", "music.mp3", {}, ""},
  };
  for (const Case &c : cases) {
    for (const char *d : c.holders) {
      fs::path entry = root / d / c.name;
      if (std::string(c.name) == "shaders")
        fs::create_directories(entry);
      else
        std::ofstream(entry) << "x";
    }
    DataFile found = findDataFile(c.name, places);
    EXPECT_EQ(found.found, !c.expected.empty()) << c.what;
    if (c.expected.empty()) {
      // A failed lookup still returns the name that was asked for as its path, with found false
      // and the reason in problem.
      EXPECT_EQ(found.path, c.name) << c.what;
      EXPECT_EQ(found.problem, "not found in the working directory, the executable's folder " + bin +
                                   " or the data folder " + share)
          << c.what;
    } else {
      EXPECT_EQ(found.path, c.expected) << c.what;
      EXPECT_EQ(found.problem, "") << c.what;
    }
    // Without this cleanup the copy that the first case puts in cwd would win the second case,
    // which expects the one in bin.
    for (const char *d : c.holders) fs::remove_all(root / d / c.name);
  }
}

TEST(DataPlaces, WorkingDirectoryThenExecutableFolderThenInstalledData) {
  std::vector<DataPlace> places = dataPlaces();
  // An ASSERT, not an EXPECT, since the lines below index three elements and must not run on a
  // shorter list.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].folder, "");
  EXPECT_EQ(places[0].label, "the working directory " + fs::current_path().string());
  // The test program's own folder.
  EXPECT_EQ(fs::path(places[1].folder), fs::canonical("/proc/self/exe").parent_path());
  EXPECT_EQ(places[2].folder, VORLANTH_DATA_FOLDER);
  // filename() is the last path component and is empty after a trailing slash, so the folder has
  // to end in exactly "vorlanth".
  EXPECT_EQ(fs::path(places[2].folder).filename(), "vorlanth");
}
