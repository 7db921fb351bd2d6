// The scene list: every window of the schedule and the overlay cues and
// black dips that begin in it. A cue belongs to the first window whose
// [start, end) holds its start, so windows that coincide list it once.
#include "app/scene_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "demo/show_schedule.h"

namespace {

// Seconds without trailing zeros: 34500 gives "34.5".
std::string seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) / 1000.0);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// One kind of cue inside a window: its label and its items ("106", "107-119 every 2").
struct CueGroup {
  const char *label;
  std::vector<std::pair<int64_t, std::string>> items;  // by start time
};

const char *cueLabel(show::OverlayKind kind) {
  switch (kind) {
    case show::OverlayKind::FadeToBlack: return "fade out";
    case show::OverlayKind::FadeFromBlack: return "fade in";
    case show::OverlayKind::FlashWhite: return "white flash";
    case show::OverlayKind::FlashWhiteHalf: return "half flash";
  }
  return "";
}

bool ownsTime(int index, int64_t ms) {
  for (int i = 0; i < show::kSceneWindowCount; ++i) {
    const show::SceneWindow &w = show::kSceneWindows[i];
    if (ms >= w.startMs && ms < w.endMs) return i == index;
  }
  // Past the last window's end: the last window.
  return index == show::kSceneWindowCount - 1 && ms >= show::kSceneWindows[index].endMs;
}

void addItem(std::vector<CueGroup> &groups, const char *label, int64_t ms, const std::string &text) {
  auto group =
      std::find_if(groups.begin(), groups.end(), [&](const CueGroup &g) { return g.label == label; });
  if (group == groups.end()) group = groups.insert(groups.end(), CueGroup{label, {}});
  // A cue listed twice in the schedule darkens twice, but happens once.
  for (const auto &item : group->items)
    if (item.second == text) return;
  group->items.emplace_back(ms, text);
}

std::string cuesInside(int index) {
  std::vector<CueGroup> groups;
  for (const show::OverlaySeries &series : show::kOverlayCues) {
    // The cues of a series that fall in this window, as one item.
    int first = -1, last = -1;
    for (int k = 0; k < series.count; ++k)
      if (ownsTime(index, show::overlayStartMs(series, k))) {
        if (first < 0) first = k;
        last = k;
      }
    if (first < 0) continue;
    const int64_t from = show::overlayStartMs(series, first), to = show::overlayStartMs(series, last);
    const std::string text = first == last
                                 ? seconds(from)
                                 : seconds(from) + "-" + seconds(to) + " every " + seconds(series.stepMs);
    addItem(groups, cueLabel(series.kind), from, text);
  }
  for (const show::DipBlock &block : show::kDipBlocks) {
    const int64_t from = show::dipStartMs(block, 1), to = show::dipStartMs(block, show::kDipCount);
    if (ownsTime(index, from))
      addItem(groups, "black dips", from,
              seconds(from) + "-" + seconds(to) + " every " + seconds(show::kDipStepMs));
  }
  std::string text;
  for (CueGroup &g : groups) {
    std::sort(g.items.begin(), g.items.end());
    text += text.empty() ? "" : "; ";
    text += g.label;
    for (size_t i = 0; i < g.items.size(); ++i) text += (i ? ", " : " ") + g.items[i].second;
  }
  return text;
}

}  // namespace

std::string sceneListText() {
  auto row = [](const std::string &start, const std::string &end, const char *name, const std::string &cues) {
    char line[96];
    std::snprintf(line, sizeof line, "%5s  %5s  %-21s", start.c_str(), end.c_str(), name);
    std::string text = line + cues;
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::string text = row("start", "end", "scene", "flashes and fades (seconds)");
  for (int i = 0; i < show::kSceneWindowCount; ++i) {
    const show::SceneWindow &w = show::kSceneWindows[i];
    text += row(seconds(w.startMs), seconds(w.endMs), w.title, cuesInside(i));
  }
  return text;
}
