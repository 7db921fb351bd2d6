// The live show on the desktop: the player set up from the command line, the
// session opened in a window or fullscreen with the music, stepped until it
// ends. Needs the session and the player.
#pragma once

#include "app/command_line.h"

// The exit status: 0 after Escape or the end, 1 after a failure (one line).
int runLiveShow(const Options &options);
