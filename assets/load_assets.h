// The asset load of the first frame: registry reset, texture pack, mesh
// pack, name resolution, then the resting GL state.
#pragma once

// False after printing one line that names the damaged pack; start-up must
// then stop with a non-zero exit.
bool loadAssets();
