// Where the show finds its data files (music.mp3, the shaders/ folder): the
// working directory first, so a release folder keeps working as it always did,
// then the folder that holds the executable, then the data folder the program
// was installed with. Depends on the platform layer for the executable's folder.
#pragma once

#include <string>
#include <vector>

// One place to look in. An empty folder is the working directory: names found
// there stay relative, as the show has always given them.
struct DataPlace {
  std::string folder;
  std::string label;  // how a message names the place
};

struct DataFile {
  std::string name;  // the name looked for ("music.mp3")
  bool found = false;
  // Where the file is; when nothing has it, the name as it would be in the
  // working directory.
  std::string path;
  // When nothing has it: "not found in " and every place tried, on one line.
  std::string problem;
};

// The working directory, the executable's folder (left out when it cannot be
// known) and the installed data folder, in that order.
std::vector<DataPlace> dataPlaces();
// The first place that holds an entry called `name` (a file or a folder).
DataFile findDataFile(const std::string &name, const std::vector<DataPlace> &places);
DataFile findDataFile(const std::string &name);
