// The show's texture and mesh handles, and the re-centring of its meshes.
#include "demo/scenes/show_assets.h"

#include "assets/mesh_pack.h"

const TextureHandle kStarBmp{"STAR.BMP"};
const TextureHandle kSnej01Bmp{"SNEJ01.BMP"};
const TextureHandle kElo4kaBmp{"ELO4KA.BMP"};
const TextureHandle kEndBmp{"END.BMP"};
const TextureHandle kCaust00Bmp{"CAUST00.BMP"};
const TextureHandle kSn02Bmp{"SN02.BMP"};
const TextureHandle kSn03Bmp{"SN03.BMP"};
const TextureHandle kSn04Bmp{"SN04.BMP"};
const TextureHandle kSnow01Bmp{"SNOW01.BMP"};
const TextureHandle kTumanBmp{"TUMAN.BMP"};
const TextureHandle kSparksBmp{"SPARKS.BMP"};
const TextureHandle kFurtexBmp{"FURTEX.BMP"};
const TextureHandle kPoloskaBmp{"POLOSKA.BMP"};
const TextureHandle kBumpBmp{"BUMP.BMP"};
const TextureHandle kBumpmapBmp{"BUMPMAP.BMP"};
const TextureHandle kSnej07Bmp{"SNEJ07.BMP"};
const TextureHandle kSnej08Bmp{"SNEJ08.BMP"};
const TextureHandle kVBmp{"V.BMP"};
const TextureHandle kTextl1Bmp{"TEXTL1.BMP"};
const TextureHandle kTextl2Bmp{"TEXTL2.BMP"};
const TextureHandle kLoading1Bmp{"LOADING1.BMP"};
const TextureHandle kLoading2Bmp{"LOADING2.BMP"};
const TextureHandle kEl0000Vkl{"EL0000.VKL"};

const MeshHandle kShipMesh{"SNOWSHIP"};
const MeshHandle kFigurePoseA{"PH00"};
const MeshHandle kFigurePoseB{"PH01"};
const MeshHandle kGreetingRunStart{"KYV"};

// Works through the handles' indices, so it has to run after the asset load has resolved them; a
// negative index marks a mesh to skip.
void centreShowMeshes() {
  for (const MeshHandle *mesh : {&kShipMesh, &kFigurePoseA, &kFigurePoseB})
    if (mesh->index >= 0) centreMesh(mesh->index, 1, 1, 1);
  // The upper-bound test in the loop would let a negative start through: from -1, i = 0 would pass
  // -1 to centreMesh and i = 1 to 17 would centre meshes 0 to 16, whatever they are.
  if (kGreetingRunStart.index < 0) return;
  // Only the first mesh is found by name, the rest by position, so the run must stay contiguous in
  // the table. With start 30 and 40 meshes, 30 to 39 are centred and the last eight steps do
  // nothing.
  for (int i = 0; i < kGreetingRun; ++i)
    if (kGreetingRunStart.index + i < meshTable.meshCount) centreMesh(kGreetingRunStart.index + i, 1, 1, 1);
}
