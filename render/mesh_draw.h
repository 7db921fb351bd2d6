// Mesh drawing: one mesh of the mesh table at a position, three rotations and
// a uniform scale, one triangle run per material with that material's texture
// bound; and the morph between two meshes of one topology. Lighting, shaders
// and colour are the caller's. Needs the mesh table, the texture binding (its
// second-unit flag decides whether a run sends texture coordinates for one
// unit or two) and the drawing interface.
#pragma once

#include "assets/mesh_pack.h"

// The triangles of material j (1-based) in the file's 0-based numbering,
// [first, end): up to the next material's start, the last material to the
// last triangle.
struct FaceRun {
  int first;
  int end;
};
FaceRun materialFaceRun(const Mesh &mesh, int material);

// Moves to (x, y, z), scales, and turns by rz about z, then ry about y, then
// rx about x (an angle of exactly 0 makes no rotation call). Leaves the colour
// white, unit 1 off, and bound the texture of the slot after the last material
// (registry index 0 unless a scene wrote that slot) when the mesh has two or
// more materials. An index that is not a loaded mesh draws nothing.
void drawMesh(int index, float x, float y, float z, float rx, float ry, float rz, float scale);

// The same for the blend (1 - weight) * A + weight * B of two meshes with the
// same vertex numbering, on mesh A's triangles, materials, normals and texture
// coordinates; the colour is left as the caller set it. Draws nothing when
// either index is not a loaded mesh or B has fewer vertices than A.
void drawMeshMorph(int meshA, int meshB, float x, float y, float z, float rx, float ry, float rz, float scale,
                   float weight);
