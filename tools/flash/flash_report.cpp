// The flash analyser's page and summary line.
#include "tools/flash/flash_report.h"

#include <cstdio>

using flash::FlashResult;
using flash::Rule;

namespace {

// Turns an analyser's result, with a description of where its frames came from, into a Markdown
// page, and the same result into a one-line verdict. Both walk the rules by number, so an
// enumerator's value doubles as the index into the result's arrays, while stretches and runs are
// lists whose items carry their rule and are counted by it. The page grows top to bottom in one
// string: source, method, figures, then the lists in the order the result holds them. Nothing is
// measured or written to a file here.
std::string seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ms) / 1000.0);
  return text;
}

// The plural is an ending, not a whole word, and only exactly 1 goes without it: counted(1,
// "failing stretch", "es") gives "1 failing stretch", and 0 gives "0 failing stretches".
std::string counted(int64_t n, const char *what, const char *plural) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : plural);
}

// Works for any item with a rule member, so stretches and runs share it. The comparison adds 1 for
// a match and 0 otherwise.
template <typename Item>
int64_t countOf(const std::vector<Item> &items, Rule rule) {
  int64_t n = 0;
  for (const Item &item : items) n += item.rule == rule;
  return n;
}

}  // namespace

std::string formatFlashReport(const FlashResult &result, const FlashReportSource &source) {
  std::string page = "# " + source.title + "\n\n";
  // source.frames must end in a word that leads into the size, as in "..., at" followed by
  // "320x240, 60 frames a second from 0 to 205000 ms". The four spaces before the command make it
  // a Markdown code block.
  page += source.frames + " " + std::to_string(source.width) + "x" + std::to_string(source.height) + ", " +
          std::to_string(source.fps) + " frames a second from " + std::to_string(source.fromMs) + " to " +
          std::to_string(source.toMs) + " ms: " + std::to_string(result.frames) + " frames. Made by\n\n    " +
          source.command + "\n\n";
  if (!source.keptTrue.empty()) page += source.keptTrue + "\n\n";
  // This text restates the analyser's grid, thresholds and window rules as fixed words; it is not
  // built from the constants. A change to kGridWidth, kLongRunMs or a threshold has to be made
  // here too.
  page +=
      "## What is measured\n\n"
      "The picture is measured on a grid of 48 x 36 cells whatever its size (areas are fractions\n"
      "of the picture); a cell's light is the mean of its pixels' linear light. Each cell's\n"
      "relative luminance (sRGB made linear, Rec. 709 weights, 0 to 1) and red measure\n"
      "((R - G - B) x 320 of the linear values where R / (R + G + B) is at least 0.8, else 0) are\n"
      "followed frame by frame. A cell's transition is a change from its last extreme, opposite to\n"
      "its previous transition: in luminance at least 0.1 with the darker state below 0.8 (on a\n"
      "display of 200 cd/m2 peak: 20 cd/m2 with the darker state below 160 cd/m2), in red more\n"
      "than 20. An area makes a transition when the cells that made one the same way within a\n"
      "tenth of a second outnumber those that made one the other way by more than a quarter of it;\n"
      "a flash is a pair of opposing transitions. A one-second window (one ends at every frame)\n"
      "fails a rule when one of the rule's areas makes more than three flashes (more than six\n"
      "transitions) in it: for WCAG 2.3.1 any rectangle a third of the picture wide and high (341 x\n"
      "256 at 1024 x 768, about a 10 degree field), for BT.1702 the whole picture. A flashing run\n"
      "goes on while every one-second window holds two flashes or more (four transitions) of the\n"
      "same area (one a second is a pulse, not a sequence); runs that overlap are one.\n\n"
      "## Figures\n\n"
      "| rule | failing one-second windows | failing stretches | flashing runs over 5 s | most transitions "
      "in one second (to s) |\n"
      "|---|---|---|---|---|\n";
  // The cast relies on the rules being numbered 0 to kRuleCount - 1 without gaps. A rule that made
  // no transitions has no meaningful time for its maximum, so the bracketed seconds are left out
  // and the cell reads just 0.
  for (int r = 0; r < flash::kRuleCount; ++r) {
    const Rule rule = static_cast<Rule>(r);
    page +=
        std::string("| ") + flash::ruleName(rule) + " | " + std::to_string(result.failingWindows[r]) + " | " +
        std::to_string(countOf(result.failures, rule)) + " | " +
        std::to_string(countOf(result.longRuns, rule)) + " | " + std::to_string(result.mostTransitions[r]) +
        (result.mostTransitions[r] > 0 ? " (" + seconds(result.mostTransitionsAtMs[r]) + ")" : "") + " |\n";
  }
  page += "\nA window fails with seven transitions; a run needs four in every window.\n";
  page += "\n## Failing stretches\n\n";
  if (result.failures.empty()) {
    page += "None.\n";
  } else {
    page +=
        "From the start of the first failing window to the end of the last (windows that overlap\n"
        "make one stretch); the most transitions one area of the rule made within one second.\n\n"
        "| rule | from (s) | to (s) | failing windows | most transitions in one second |\n"
        "|---|---|---|---|---|\n";
    for (const flash::FailingStretch &f : result.failures)
      page += std::string("| ") + flash::ruleName(f.rule) + " | " + seconds(f.fromMs) + " | " +
              seconds(f.toMs) + " | " + std::to_string(f.windows) + " | " + std::to_string(f.transitions) +
              " |\n";
  }
  // Three outcomes: the full table when it was asked for and there are failing windows, a hint
  // about --windows when there are some but it was not asked for, and no section at all when no
  // window failed.
  if (source.everyWindow && !result.windows.empty()) {
    page +=
        "\n## Every failing window\n\n| rule | from (s) | to (s) | most transitions |\n|---|---|---|---|\n";
    for (const flash::FailingWindow &w : result.windows)
      page += std::string("| ") + flash::ruleName(w.rule) + " | " + seconds(w.fromMs) + " | " +
              seconds(w.toMs) + " | " + std::to_string(w.transitions) + " |\n";
  } else if (!result.windows.empty()) {
    page +=
        "\nEvery failing window, with its time and its most transitions: the same command with\n"
        "--windows.\n";
  }
  page += "\n## Flashing runs longer than five seconds\n\n";
  if (result.longRuns.empty()) {
    page += "None.\n";
  } else {
    page += "| rule | from (s) | to (s) | length (s) |\n|---|---|---|---|\n";
    for (const flash::FlashingRun &run : result.longRuns)
      page += std::string("| ") + flash::ruleName(run.rule) + " | " + seconds(run.fromMs) + " | " +
              seconds(run.toMs) + " | " + seconds(run.toMs - run.fromMs) + " |\n";
  }
  return page;
}

// A result that does not pass has at least one stretch or long run, so the loop below names at
// least one rule. Rules with neither are skipped, and the rest are joined with "; ", for example
// "...: 1 failing stretch (12 windows), 0 runs over 5 s".
std::string flashSummary(const FlashResult &result) {
  if (result.passes()) return "no failing window and no flashing run over 5 s";
  std::string line;
  for (int r = 0; r < flash::kRuleCount; ++r) {
    const Rule rule = static_cast<Rule>(r);
    const int64_t stretches = countOf(result.failures, rule), runs = countOf(result.longRuns, rule);
    if (stretches == 0 && runs == 0) continue;
    if (!line.empty()) line += "; ";
    line += std::string(flash::ruleName(rule)) + ": " + counted(stretches, "failing stretch", "es") + " (" +
            counted(result.failingWindows[r], "window", "s") + "), " + counted(runs, "run", "s") +
            " over 5 s";
  }
  return line;
}
