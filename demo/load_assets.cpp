// The asset load of the first frame, in its fixed order: registry and bind
// cache reset, texture pack (which shows the loading picture once), mesh pack,
// name resolution (materials, animation frames, then every handle), and the
// resting GL state.
#include "demo/load_assets.h"

#include <string>

#include "assets/asset_handles.h"
#include "assets/mesh_pack.h"
#include "assets/texture_pack.h"
#include "demo/loading_screen.h"
#include "render/frame.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "render/texture_upload.h"

void showLoadingFrame() {
  beginFrame();
  loadingScreen(1);
  endFrame();
}

bool loadAssets(std::string &error, void (*loadingPicture)()) {
  resetTextureRegistry();
  resetTextureBinding();
  if (!loadTexturePack(loadingPicture, &error) || !loadMeshPack(&error) || !resolveAssetNames(&error))
    return false;
  resolveAssetHandles();
  setRestingGlState();
  return true;
}
