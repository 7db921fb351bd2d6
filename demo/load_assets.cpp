// The asset load of the first frame, in its fixed order: registry and bind
// cache reset, texture pack (which shows the loading picture once), mesh pack,
// name resolution (materials, animation frames, then every handle), and the
// resting GL state.
#include "demo/load_assets.h"

#include <cstdio>
#include <string>

#include "assets/asset_handles.h"
#include "assets/mesh_pack.h"
#include "assets/texture_binding.h"
#include "assets/texture_pack.h"
#include "demo/loading_screen.h"
#include "render/frame.h"
#include "render/screen.h"

void showLoadingFrame() {
  beginFrame();
  loadingScreen(1);
  endFrame();
}

bool loadAssets(void (*loadingPicture)()) {
  std::string error;
  resetTextureRegistry();
  resetTextureBinding();
  bool loaded = loadTexturePack(loadingPicture, &error) && loadMeshPack(&error) && resolveAssetNames(&error);
  if (!loaded) {
    std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
    return false;
  }
  resolveAssetHandles();
  setRestingGlState();
  return true;
}
