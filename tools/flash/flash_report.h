// The flash analyser's findings as a page: the rules, the figures, every
// failing stretch and every long flashing run, and one summary line. Plain
// text, the same bytes for the same findings.
#pragma once

#include <cstdint>
#include <string>

#include "tools/flash/flash_analysis.h"

// What was measured and how to measure it again.
struct FlashReportSource {
  std::string title;     // the page's heading
  std::string frames;    // where the frames came from, a sentence
  std::string command;   // the one command that makes the page again
  std::string keptTrue;  // what keeps the page true, a sentence (may be empty)
  int width = 0, height = 0, fps = 0;
  bool everyWindow = false;  // list every failing window too
  int64_t fromMs = 0, toMs = 0;
};

std::string formatFlashReport(const flash::FlashResult &result, const FlashReportSource &source);
// "WCAG 2.3.1 general flash: 3 stretches (412 windows); ..." or "no failing
// window and no flashing run over 5 s".
std::string flashSummary(const flash::FlashResult &result);
