// The asset load of the first frame: registry reset, texture pack (which shows
// the loading picture once on the way), mesh pack, name resolution, then the
// resting GL state. Needs the assets, the frame and the loading screen.
#pragma once

#include <string>

// One frame of the loading picture: the loading screen with the clock
// restarted, so every cell of the title picture is at full brightness.
void showLoadingFrame();

// False with one line in `error` that names the damaged pack; the show cannot
// start then. `loadingPicture` is what the texture loader shows once on the way.
bool loadAssets(std::string &error, void (*loadingPicture)() = showLoadingFrame);
