// The pictures and meshes the show draws, each named once; the asset load
// resolves them (asset_handles.h). A handle is named after its file:
// kSnej01Bmp is "SNEJ01.BMP". Series (the caustic frames, the snowflake
// frames, the animation) are named by their first entry.
#pragma once

#include "assets/asset_handles.h"

extern const TextureHandle kStarBmp;
extern const TextureHandle kSnej01Bmp;
extern const TextureHandle kElo4kaBmp;
extern const TextureHandle kEndBmp;
extern const TextureHandle kCaust00Bmp;
extern const TextureHandle kSn02Bmp;
extern const TextureHandle kSn03Bmp;
extern const TextureHandle kSn04Bmp;
extern const TextureHandle kSnow01Bmp;
extern const TextureHandle kTumanBmp;
extern const TextureHandle kSparksBmp;
extern const TextureHandle kFurtexBmp;
extern const TextureHandle kPoloskaBmp;
extern const TextureHandle kBumpBmp;
extern const TextureHandle kBumpmapBmp;
extern const TextureHandle kSnej07Bmp;
extern const TextureHandle kSnej08Bmp;
extern const TextureHandle kVBmp;
extern const TextureHandle kTextl1Bmp;
extern const TextureHandle kTextl2Bmp;
extern const TextureHandle kLoading1Bmp;
extern const TextureHandle kLoading2Bmp;
extern const TextureHandle kEl0000Vkl;

// The ship, the two poses the figures morph between, and the first mesh of
// the greeting run ("KYV" and the seventeen meshes after it).
extern const MeshHandle kShipMesh;
extern const MeshHandle kFigurePoseA;
extern const MeshHandle kFigurePoseB;
extern const MeshHandle kGreetingRunStart;
constexpr int kGreetingRun = 18;

// Centres the ship, the two figure poses and the greeting run on the middle
// of their extent (mode 1 on all three axes), in mesh table order; the other
// meshes stay as loaded.
void centreShowMeshes();
