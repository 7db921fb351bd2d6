// The mesh pack (resource 777) and the mesh table: triangles, positions,
// texture coordinates, per-vertex normals computed at load, bounds,
// re-centring and the material list with its registry indices. Needs the
// resource stream and the texture registry (materials register their names).
#pragma once

#include <cstdint>
#include <string>

#include "math/vector3.h"

constexpr int kMeshCapacity = 50;
constexpr int kMeshNameLength = 99;
constexpr int kMeshVertexCapacity = 20000;
constexpr int kMeshFaceCapacity = 19999;
constexpr int kMeshMaterialCapacity = 199;
constexpr int kMaterialNameLength = 12;
constexpr int kVertexFaceListCapacity = 29;

struct MeshMaterial {
  int32_t startFace;  // 0-based file numbering
  char name[kMaterialNameLength + 1];
};

struct Mesh {
  char meshName[kMeshNameLength + 1];
  int16_t cullFlag;
  int16_t colour[3];
  int16_t centreModeX, centreModeY, centreModeZ;
  int16_t faceCount, vertexCount;
  Vector3 positions[kMeshVertexCapacity];
  Vector3 normals[kMeshVertexCapacity];
  float texCoords[kMeshVertexCapacity][2];
  // Slots 1 to faceCount: three vertex indices per triangle.
  uint16_t faces[kMeshFaceCapacity + 1][3];
  int32_t materialCount;
  // Slots 1 to materialCount; slot materialCount + 1 holds startFace 0 as
  // the end mark.
  MeshMaterial materials[kMeshMaterialCapacity + 2];
  // Registry index per material slot (1 to materialCount); the slot after the
  // last material is 0 unless a scene writes it.
  int32_t materialTextures[kMeshMaterialCapacity + 2];
  // Minimum x, maximum x, minimum y, maximum y, minimum z, maximum z.
  float bounds[6];
};

struct MeshTable {
  Mesh meshes[kMeshCapacity];
  int meshCount = 0;
};
extern MeshTable meshTable;

// Reads resource 777. False with a one-line `error` (naming the pack) when
// the pack is missing or breaks its format or the table capacities.
bool loadMeshPack(std::string *error = nullptr);
// The index of the last loaded mesh with exactly this name, or -1.
int findMesh(const char *name);
// Modes per axis: 1 centre on the bounds, 2 move the minimum to 0, else none.
void centreMesh(int index, int modeX, int modeY, int modeZ);
void computeMeshBounds(int index);
// Face normals, then per vertex the mean of its faces' normals.
void computeMeshNormals(int index);
// Unit length in place; a zero (or not-a-number) length gives (0, 0, 1).
void normalizeSafe(Vector3 &v);
// The mesh half of resolveAssetNames: material names become registry indices.
void resolveMeshMaterials();

// The stored fixed-point numbers: positions are u32 / 65535, texture
// coordinates u16 / 256.
float decodeMeshPosition(uint32_t stored);
float decodeMeshTexCoord(uint16_t stored);
