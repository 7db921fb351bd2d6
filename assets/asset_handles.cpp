// The handles' list and their resolution. Handles register themselves when
// they are constructed (during static initialisation), in a list that is
// built on first use, so the order of initialisation does not matter.
#include "assets/asset_handles.h"

#include <vector>

#include "assets/mesh_pack.h"
#include "assets/texture_registry.h"

namespace {

struct HandleLists {
  std::vector<const TextureHandle *> textures;
  std::vector<const MeshHandle *> meshes;
};
HandleLists &handleLists() {
  static HandleLists lists;
  return lists;
}

}  // namespace

long assetNameLookups = 0;

TextureHandle::TextureHandle(const char *textureName) : name(textureName) {
  handleLists().textures.push_back(this);
}

MeshHandle::MeshHandle(const char *meshName) : name(meshName) { handleLists().meshes.push_back(this); }

void resolveAssetHandles() {
  for (const TextureHandle *h : handleLists().textures) h->index = findTexture(h->name);
  for (const MeshHandle *h : handleLists().meshes) h->index = findMesh(h->name);
}
