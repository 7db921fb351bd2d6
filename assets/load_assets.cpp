// The asset load of the first frame, in its fixed order: registry reset,
// texture pack (which shows the loading picture once), mesh pack, name
// resolution, and the resting GL state.
#include "assets/load_assets.h"

#include <cstdio>
#include <string>

#include "app/display.h"
#include "assets/mesh_pack.h"
#include "assets/texture_binding.h"
#include "assets/texture_pack.h"

bool loadAssets() {
  std::string error;
  resetTextureRegistry();
  bool loaded = loadTexturePack(&error) && loadMeshPack(&error) && resolveAssetNames(&error);
  if (!loaded) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return false;
  }
  setRestingGlState();
  return true;
}
