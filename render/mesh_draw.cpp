// Mesh drawing: one triangle run per material, texture coordinates for both
// units on runs whose bind switched the animated second unit on, for unit 0
// alone otherwise.
#include "render/mesh_draw.h"

#include "render/gfx.h"
#include "render/texture_binding.h"

namespace {

bool loadedMesh(int index) { return index >= 0 && index < meshTable.meshCount; }

// Mesh B's positions blended in with `weight`, or none (a plain draw).
struct MorphTarget {
  const Mesh *mesh;
  float weight;
};

void sendRun(const Mesh &mesh, FaceRun run, MorphTarget morph, bool twoUnits) {
  gfx::MeshRun corners;
  corners.positions = mesh.positions;
  corners.normals = mesh.normals;
  corners.texCoords = mesh.texCoords;
  corners.faces = mesh.faces;
  // Table slots are 1-based: file triangle f is slot f + 1.
  corners.firstFace = run.first + 1;
  corners.endFace = run.end + 1;
  corners.bothUnits = twoUnits;
  if (morph.mesh) {
    corners.morphPositions = morph.mesh->positions;
    corners.morphWeight = morph.weight;
  }
  gfx::meshRun(corners);
}

void drawRuns(const Mesh &mesh, MorphTarget morph, float x, float y, float z, float rx, float ry, float rz,
              float scale) {
  gfx::pushMatrix();
  gfx::translate(x, y, z);
  gfx::scale(scale, scale, scale);
  if (rx != 0) gfx::rotate(rx, 1, 0, 0);
  if (ry != 0) gfx::rotate(ry, 0, 1, 0);
  if (rz != 0) gfx::rotate(rz, 0, 0, 1);
  const bool culled = mesh.cullFlag == 1;
  if (culled) {
    gfx::frontFace(gfx::Winding::Clockwise);
    gfx::enable(gfx::Capability::CullFace);
  }
  gfx::enable(gfx::Capability::Texture2D);
  bindTexture(mesh.materialTextures[1]);
  for (int j = 1; j <= mesh.materialCount; ++j) {
    const bool twoUnits = textureBindCache().secondUnitOn;
    sendRun(mesh, materialFaceRun(mesh, j), morph, twoUnits);
    if (mesh.materialCount >= 2) {
      // After the last run this binds the slot past the last material: what
      // stays bound when the call returns.
      bindTexture(mesh.materialTextures[j + 1]);
      if (!twoUnits) gfx::enable(gfx::Capability::Texture2D);
    }
  }
  gfx::popMatrix();
}

// Unit 1 off and unit 0 on again; culling off when the mesh turned it on (the
// front face stays clockwise).
void finishDraw(const Mesh &mesh) {
  endSecondTextureUnit();
  if (mesh.cullFlag == 1) gfx::disable(gfx::Capability::CullFace);
}

}  // namespace

FaceRun materialFaceRun(const Mesh &mesh, int material) {
  int first = mesh.materials[material].startFace;
  int end = material < mesh.materialCount ? mesh.materials[material + 1].startFace : mesh.faceCount;
  return {first, end};
}

void drawMesh(int index, float x, float y, float z, float rx, float ry, float rz, float scale) {
  if (!loadedMesh(index)) return;
  const Mesh &mesh = meshTable.meshes[index];
  drawRuns(mesh, {nullptr, 0}, x, y, z, rx, ry, rz, scale);
  gfx::colour(255, 255, 255);
  finishDraw(mesh);
}

void drawMeshMorph(int meshA, int meshB, float x, float y, float z, float rx, float ry, float rz, float scale,
                   float weight) {
  if (!loadedMesh(meshA) || !loadedMesh(meshB)) return;
  const Mesh &a = meshTable.meshes[meshA];
  const Mesh &b = meshTable.meshes[meshB];
  if (b.vertexCount < a.vertexCount) return;
  drawRuns(a, {&b, weight}, x, y, z, rx, ry, rz, scale);
  finishDraw(a);
}
