// Mesh drawing in immediate mode: one triangle run per material, texture
// coordinates for both units on runs whose bind switched the animated second
// unit on, for unit 0 alone otherwise.
#include "assets/mesh_draw.h"

#include "platform/gl.h"

#include "assets/texture_binding.h"

namespace {

bool loadedMesh(int index) { return index >= 0 && index < meshTable.meshCount; }

// Mesh B's positions blended in with `weight`, or none (a plain draw).
struct MorphTarget {
  const Mesh *mesh;
  float weight;
};

void sendRun(const Mesh &mesh, FaceRun run, MorphTarget morph, bool twoUnits) {
  glBegin(GL_TRIANGLES);
  // Table slots are 1-based: file triangle f is slot f + 1.
  for (int slot = run.first + 1; slot <= run.end; ++slot) {
    for (int corner = 0; corner < 3; ++corner) {
      int v = mesh.faces[slot][corner];
      float u = mesh.texCoords[v][0];
      float t = mesh.texCoords[v][1];
      if (twoUnits) {
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, u, t);
        glMultiTexCoord2fARB(GL_TEXTURE1_ARB, u, t);
      } else {
        glTexCoord2f(u, t);
      }
      const Vector3 &n = mesh.normals[v];
      glNormal3f(n.x, n.y, n.z);
      const Vector3 &a = mesh.positions[v];
      if (morph.mesh) {
        const Vector3 &b = morph.mesh->positions[v];
        float keep = 1 - morph.weight;
        glVertex3f(keep * a.x + morph.weight * b.x, keep * a.y + morph.weight * b.y,
                   keep * a.z + morph.weight * b.z);
      } else {
        glVertex3f(a.x, a.y, a.z);
      }
    }
  }
  glEnd();
}

void drawRuns(const Mesh &mesh, MorphTarget morph, float x, float y, float z, float rx, float ry, float rz,
              float scale) {
  glPushMatrix();
  glTranslatef(x, y, z);
  glScalef(scale, scale, scale);
  if (rx != 0) glRotatef(rx, 1, 0, 0);
  if (ry != 0) glRotatef(ry, 0, 1, 0);
  if (rz != 0) glRotatef(rz, 0, 0, 1);
  const bool culled = mesh.cullFlag == 1;
  if (culled) {
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
  }
  glEnable(GL_TEXTURE_2D);
  bindTexture(mesh.materialTextures[1]);
  for (int j = 1; j <= mesh.materialCount; ++j) {
    const bool twoUnits = secondTextureUnitOn;
    sendRun(mesh, materialFaceRun(mesh, j), morph, twoUnits);
    if (mesh.materialCount >= 2) {
      // After the last run this binds the slot past the last material: what
      // stays bound when the call returns.
      bindTexture(mesh.materialTextures[j + 1]);
      if (!twoUnits) glEnable(GL_TEXTURE_2D);
    }
  }
  glPopMatrix();
}

// Unit 1 off and unit 0 on again; culling off when the mesh turned it on (the
// front face stays clockwise).
void finishDraw(const Mesh &mesh) {
  if (secondTextureUnitOn) {
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    secondTextureUnitOn = false;
  }
  if (mesh.cullFlag == 1) glDisable(GL_CULL_FACE);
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
  glColor3ub(255, 255, 255);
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
