// report.h — checking a rendered track: loudness and true peak measured by
// ffmpeg's ebur128 filter, clipped samples, the loop seam, and for every cue
// of the show the distance to the nearest detected note onset.
#pragma once

#include <string>

namespace music {

// Prints the report for an MP3 file to standard output. Returns 0 when every
// goal is met, 1 when one is missed or the file cannot be measured (one line
// on standard error).
int printReport(const std::string &mp3Path);

}  // namespace music
