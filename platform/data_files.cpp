// The data lookup: the three places in order, and the one-line message that
// names them all when none holds the file.
#include "platform/data_files.h"

#include "platform/platform.h"
#include "platform/system.h"

std::vector<DataPlace> dataPlaces() {
#ifdef __EMSCRIPTEN__
  // In a browser every data file is one the page downloaded into the working
  // directory; the build machine's folders mean nothing there.
  return {{"", "the page's data (files.json)"}};
#else
  std::vector<DataPlace> places;
  const std::string cwd = systemWorkingDirectory();
  places.push_back({"", cwd.empty() ? "the working directory" : "the working directory " + cwd});
  std::string executableFolder = platformExecutableFolder();
  if (!executableFolder.empty())
    places.push_back({executableFolder, "the executable's folder " + executableFolder});
  places.push_back({VORLANTH_DATA_FOLDER, std::string("the data folder ") + VORLANTH_DATA_FOLDER});
  return places;
#endif
}

DataFile findDataFile(const std::string &name, const std::vector<DataPlace> &places) {
  DataFile result;
  result.name = name;
  result.path = name;
  result.problem = "not found in ";
  for (size_t i = 0; i < places.size(); ++i) {
    const DataPlace &place = places[i];
    std::string path = place.folder.empty() ? name : place.folder + "/" + name;
    if (systemPathExists(path)) {
      result.found = true;
      result.path = path;
      result.problem.clear();
      return result;
    }
    if (i > 0) result.problem += i + 1 == places.size() ? " or " : ", ";
    result.problem += place.label;
  }
  return result;
}

DataFile findDataFile(const std::string &name) { return findDataFile(name, dataPlaces()); }
