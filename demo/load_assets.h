// The asset load of the first frame: registry reset, texture pack (which shows
// the loading picture once on the way), mesh pack, name resolution, then the
// resting GL state. Needs the assets, the frame and the loading screen.
#pragma once

// One frame of the loading picture: the loading screen with the clock
// restarted, so every cell of the title picture is at full brightness.
void showLoadingFrame();

// False after printing one line that names the damaged pack; start-up must
// then stop with a non-zero exit. `loadingPicture` is what the texture loader
// shows once on the way.
bool loadAssets(void (*loadingPicture)() = showLoadingFrame);
