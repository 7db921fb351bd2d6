// Textures and meshes that drawing code names once. Each handle is declared
// at namespace scope beside the code that uses it; the asset load resolves
// every handle by name once (resolveAssetHandles), so a frame binds and draws
// by index and never compares names.
//
//   const TextureHandle kStarBmp{"STAR.BMP"};
//   ...
//   bindNamedTexture(kStarBmp);  // kStarBmp.index: the registry index, -1 when missing
//
// Needs the texture registry and the mesh table.
#pragma once

struct TextureHandle {
  explicit TextureHandle(const char *textureName);
  const char *name;
  mutable int index = -1;  // registry index; -1 until resolved, or when no entry has the name
};

struct MeshHandle {
  explicit MeshHandle(const char *meshName);
  const char *name;
  mutable int index = -1;  // mesh table index; -1 until resolved, or when no mesh has the name
};

// Looks up every handle's name in the registry and the mesh table as they are
// now: after loading, and again after anything that re-registers textures.
void resolveAssetHandles();

// How many times a texture or mesh name has been looked up (findTexture and
// findMesh), so tests can check that frames do none.
extern long assetNameLookups;
