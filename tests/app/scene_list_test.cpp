// The scene list of --scenes: a line a window, in table order, with the cues
// that begin in it, each cue once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/scene_list.h"
#include "demo/show_schedule.h"

namespace {

std::vector<std::string> sceneLines() {
  std::istringstream text(sceneListText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(SceneList, ALineAWindowWithItsCues) {
  const std::vector<std::string> lines = sceneLines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(show::kSceneWindowCount) + 1);  // and the heading
  for (int i = 0; i < show::kSceneWindowCount; ++i)
    EXPECT_NE(lines[i + 1].find(show::kSceneWindows[i].title), std::string::npos) << lines[i + 1];
  struct Row {
    const char *title, *line;
  } rows[] = {
      // The start is open, but the fade out of the loading picture begins in it.
      {"the loading picture", "    0      2  the loading picture  fade out 1.7"},
      // The series from 107 s: the flashes on every odd second in this window.
      {"spark drive",
       "  106    120  spark drive          white flash 106, 107-119 every 2, 114; fade out 119"},
      // Windows that coincide: the cues are the first one's.
      {"snowflake ring", " 34.5     52  snowflake ring"},
      // The fades at 137 and 138 s are in the schedule twice: listed once.
      {"snow tunnel",
       "  120    138  snow tunnel          fade in 120; fade out 137; white flash 121-137 every 2; "
       "black dips 136.4-137.6 every 0.4"},
      {"the end", "  202  204.5  the end              fade in 202; fade out 204"},
  };
  for (const Row &row : rows) {
    bool found = false;
    for (const std::string &line : lines) found = found || line == row.line;
    EXPECT_TRUE(found) << row.title << ":\n" << sceneListText();
  }
}
