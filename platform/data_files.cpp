// The data lookup: the three places in order, and the one-line message that
// names them all when none holds the file.
#include "platform/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

// Tries an ordered list of folders with stat until one holds the name, so an earlier place hides
// later copies, and a failed search reports the labels gathered on the way.
std::vector<DataPlace> dataPlaces() {
  std::vector<DataPlace> places;
  char cwd[4096];
  // The empty folder keeps paths relative, so a failed getcwd costs only the path in the label.
  places.push_back({"", getcwd(cwd, sizeof cwd) ? std::string("the working directory ") + cwd
                                                : std::string("the working directory")});
  std::string executableFolder = platformExecutableFolder();
  if (!executableFolder.empty())
    places.push_back({executableFolder, "the executable's folder " + executableFolder});
  places.push_back({VORLANTH_DATA_FOLDER, std::string("the data folder ") + VORLANTH_DATA_FOLDER});
  return places;
}

DataFile findDataFile(const std::string &name, const std::vector<DataPlace> &places) {
  DataFile result;
  result.name = name;
  result.path = name;
  // Grows with each miss and is cleared on a hit.
  result.problem = "not found in ";
  for (size_t i = 0; i < places.size(); ++i) {
    const DataPlace &place = places[i];
    std::string path = place.folder.empty() ? name : place.folder + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      result.found = true;
      result.path = path;
      result.problem.clear();
      return result;
    }
    // Three labels join as "A, B or C", two as "A or B".
    if (i > 0) result.problem += i + 1 == places.size() ? " or " : ", ";
    result.problem += place.label;
  }
  return result;
}

DataFile findDataFile(const std::string &name) { return findDataFile(name, dataPlaces()); }
