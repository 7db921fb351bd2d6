// The mesh pack loader on hand-made packs: decoding, normals, bounds,
// centring, materials and look-ups (no GL needed).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "assets/texture_registry.h"
#include "tests/assets/pack_fixtures.h"
#include "tests/support/expect_near.h"

namespace {

// Feeds hand-made mesh packs to the loader and checks what ends up in the shared meshTable.
// loadMeshes writes the entries as pack bytes, puts them in place of the mesh pack resource and
// loads them; each load replaces the meshes of the one before. Loading also registers the
// materials' textures in the shared registry, so the tests that load packs reset it first to get
// known indices.
void loadMeshes(const std::vector<MeshEntry> &entries) {
  useResource(kMeshPackResource, writeMeshPack(entries));
  std::string error;
  ASSERT_TRUE(loadMeshPack(&error)) << error;
}

}  // namespace

// Positions and texture coordinates have different scales: 65535 units make 1.0 in a position, 256
// units make 1.0 in a texture coordinate, so 65530 / 256 = 255.9765625.
TEST(MeshPack, DecodesFixedPointNumbers) {
  EXPECT_EQ(decodeMeshPosition(65535), 1.0f);
  EXPECT_EQ(decodeMeshPosition(131070), 2.0f);
  EXPECT_EQ(decodeMeshTexCoord(65530), 255.9765625f);
  EXPECT_EQ(decodeMeshTexCoord(256), 1.0f);
}

TEST(MeshPack, StoresXZYAndKeepsPositionsWithCentringModeZero) {
  // Stored (65535, 131070, 0) as x, z, y: the position (1, 0, 2).
  resetTextureRegistry();
  MeshEntry e = meshEntry("V", {{0, 0, 0, 0, 0}, {1, 0, 2, 0, 0}, {1, 1, 2, 0, 0}}, {{0, 1, 2}}, "A.BMP");
  // Mode 0 on all axes keeps the stored numbers; centring would shift them and hide a mistake in
  // the axis order.
  e.centreModes = {0, 0, 0};
  loadMeshes({e});
  const Mesh &m = meshTable.meshes[0];
  expectVector(m.positions[1], 1, 0, 2);
  // The bounds are minimum and maximum of x, then of y, then of z. Here y reaches 1 and z reaches
  // 2, so bounds[5] would be 1 if the two were exchanged.
  EXPECT_EQ(m.bounds[0], 0.0f);
  EXPECT_EQ(m.bounds[1], 1.0f);
  EXPECT_EQ(m.bounds[5], 2.0f);
}

TEST(MeshPack, FaceAndVertexNormals) {
  resetTextureRegistry();
  loadMeshes(smallMeshEntries());
  // The flat triangle (0,0,0), (1,0,0), (0,1,0): normal (0, 0, -1) on each corner.
  const Mesh &tri = meshTable.meshes[0];
  for (int k = 0; k < 3; ++k) expectVector(tri.normals[k], 0, 0, -1);

  // A vertex shared by faces with normals (0, 0, 1) and (1, 0, 0).
  MeshEntry corner = meshEntry("CORNER", {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
                               {{0, 1, 2}, {0, 3, 1}}, "A.BMP");
  loadMeshes({corner});
  // Both faces have the same area, and their normals add up to (1, 0, 1), which has length 1.414
  // and so normalizes to 0.7071 on x and z. The corner order matters: reversing a face turns its
  // normal round.
  expectVector(meshTable.meshes[0].normals[0], 0.7071068f, 0, 0.7071068f);
  // A vertex that no triangle uses.
  corner.mesh.vertices.push_back({5, 5, 5, 0, 0});
  loadMeshes({corner});
  // With no face to add, the sum is zero and the normal falls back to (0, 0, 1), as in
  // normalizeSafe.
  expectVector(meshTable.meshes[0].normals[4], 0, 0, 1);
}

TEST(MeshPack, NormalizeSafeGuardsZeroAndNotANumber) {
  // Not-a-number needs its own case because it compares unequal to everything, so a plain test for
  // length zero lets it through. The last vector has length 5 and gives 0.6 and 0.8.
  Vector3 zero(0, 0, 0), nan(std::numeric_limits<float>::quiet_NaN(), 0, 0), v(3, 0, 4);
  normalizeSafe(zero);
  normalizeSafe(nan);
  normalizeSafe(v);
  expectVector(zero, 0, 0, 1);
  expectVector(nan, 0, 0, 1);
  expectVector(v, 0.6f, 0, 0.8f);
}

TEST(MeshPack, CentringModesPerAxis) {
  // x spans 0 .. 4 in every case; y and z follow modes 0 and 2.
  struct Case {
    // Mode 1 puts the middle of the span at 0, so 0 .. 4 becomes -2 .. 2. Mode 2 puts the minimum
    // at 0. Mode 0, and an unknown mode such as 7, leaves the axis alone.
    int mode;
    float minX, maxX;
  } cases[] = {{1, -2, 2}, {2, 0, 4}, {0, 0, 4}, {7, 0, 4}};
  resetTextureRegistry();
  for (const Case &c : cases) {
    MeshEntry e =
        meshEntry("SPAN", {{0, 1, 3, 0, 0}, {4, 2, 5, 0, 0}, {2, 1, 3, 0, 0}}, {{0, 1, 2}}, "A.BMP");
    e.centreModes = {0, 0, 0};
    loadMeshes({e});
    // The writer stores the minimum at 0: move the mesh back to 0 .. 4 first.
    centreMesh(0, c.mode, 2, 0);
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[0], c.minX) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[1], c.maxX) << "mode " << c.mode;
    // y and z come out the same in each case: the writer has already moved their minimum to 0, and
    // neither mode 0 nor mode 2 changes that.
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[2], 0);
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[3], 1);
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[4], 0);
    EXPECT_FLOAT_EQ(meshTable.meshes[0].bounds[5], 2);
  }
  // Centring a centred mesh again leaves it where it is.
  MeshEntry e = meshEntry("C", {{0, 0, 0, 0, 0}, {3, 1, 5, 0, 0}, {1, 1, 0, 0, 0}}, {{0, 1, 2}}, "A.BMP");
  loadMeshes({e});
  const Mesh &m = meshTable.meshes[0];
  float before[6];
  // Copied out because m refers to the mesh in the table, which centreMesh changes in place.
  std::copy(m.bounds, m.bounds + 6, before);
  EXPECT_FLOAT_EQ(before[0], -1.5f);
  centreMesh(0, 1, 1, 1);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m.bounds[i], before[i]);
}

TEST(MeshPack, MaterialsRegisterTheirTexturesAndEndWithAZeroMark) {
  resetTextureRegistry();
  // A.BMP takes index 0 before the load. The loader must find it there and add only NEW.JPG, so
  // the last index is 1; textures it adds itself get alpha 0.
  ASSERT_TRUE(registerTexture("A.BMP", 255, kTextureKindPlain));
  loadMeshes(smallMeshEntries());
  EXPECT_EQ(meshTable.meshCount, 2);
  EXPECT_EQ(textureRegistry().lastIndex, 1);
  EXPECT_EQ(findTexture("NEW.JPG"), 1);
  EXPECT_EQ(textureRegistry().entries[1].alpha, 0);
  const Mesh &quad = meshTable.meshes[1];
  ASSERT_EQ(quad.materialCount, 2);
  // Materials count from slot 1, as the triangles do. With two materials, slots 1 and 2 are in use
  // and slot 3 holds the closing mark, so the array needs room for two more than materialCount.
  EXPECT_EQ(quad.materials[2].startFace, 1);
  EXPECT_STREQ(quad.materials[2].name, "NEW.JPG");
  EXPECT_EQ(quad.materials[3].startFace, 0);
  EXPECT_EQ(quad.faces[2][1], 2);  // triangles from slot 1; corners stored as written
  resolveMeshMaterials();
  // Index 0 is a real texture here, A.BMP, and also what the closing slot holds, so the index
  // alone doesn't show where the list ends.
  EXPECT_EQ(quad.materialTextures[1], 0);
  EXPECT_EQ(quad.materialTextures[2], 1);
  EXPECT_EQ(quad.materialTextures[3], 0);
}

TEST(MeshPack, FindMeshIsExactAndTakesTheLastMatch) {
  resetTextureRegistry();
  std::vector<MeshEntry> entries = smallMeshEntries();
  // The copy of TRI lands at index 2, after TRI at 0 and QUAD at 1, so a search that stopped at
  // the first match would give 0.
  entries.push_back(entries[0]);
  loadMeshes(entries);
  EXPECT_EQ(findMesh("TRI"), 2);
  EXPECT_EQ(findMesh("QUAD"), 1);
  EXPECT_EQ(findMesh("quad"), -1);
  EXPECT_EQ(findMesh(""), -1);
  EXPECT_EQ(findMesh(nullptr), -1);
}

TEST(MeshPack, RefusesAVertexOnMoreTrianglesThanItsList) {
  // A fan of 30 triangles around vertex 0.
  std::vector<ArtVertex> vertices{{0, 0, 0, 0, 0}};
  std::vector<std::array<uint16_t, 3>> faces;
  for (int k = 0; k <= 30; ++k) {
    float a = static_cast<float>(k) * 0.2f;
    vertices.push_back({std::cos(a), std::sin(a), 0, 0, 0});
    // Triangle k joins the centre to rim vertices k and k + 1. Only the centre gets near the
    // limit, since a rim vertex is on two triangles at most.
    if (k > 0) faces.push_back({0, static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1)});
  }
  resetTextureRegistry();
  useResource(kMeshPackResource, writeMeshPack({meshEntry("FAN", vertices, faces, "A.BMP")}));
  std::string error;
  EXPECT_FALSE(loadMeshPack(&error));
  EXPECT_EQ(error, "mesh pack (resource 777), mesh 0 \"FAN\": vertex 0 is used by more than 29 triangles");
  // Dropping one triangle leaves the centre on exactly 29, the most that is accepted. The rim
  // vertex left without a triangle does no harm to the load.
  faces.pop_back();
  useResource(kMeshPackResource, writeMeshPack({meshEntry("FAN", vertices, faces, "A.BMP")}));
  EXPECT_TRUE(loadMeshPack(&error)) << error;
}
