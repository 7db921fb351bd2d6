// The mesh pack loader and the mesh table: decoding, normals, bounds and
// re-centring. Every count and index is checked against the pack and the
// table capacities; a damaged pack is refused with one line.
#include "assets/mesh_pack.h"

#include "assets/asset_handles.h"

#include <cmath>
#include <cstring>

#include "assets/resource_stream.h"
#include "assets/texture_registry.h"

// Reads the embedded mesh pack in two passes, every directory entry first and then one block per
// entry in the same order, into one global table. All reads move one shared resource cursor, so
// their order is the file format. Once a block's vertices and triangles are stored, its normals,
// bounds and centring follow, the centring last because it shifts by the bounds. A bad value
// throws PackError, which loadMeshPack turns into its error text. The mesh count stays 0 until the
// whole pack is accepted, so name lookups find nothing in a half-read table.
MeshTable meshTable;

namespace {

const char *packLabel = "mesh pack (resource 777)";

struct MeshDirectoryEntry {
  char name[kMeshNameLength + 1];
  int16_t cullFlag;
  int16_t colour[3];
  int16_t centreMode[3];
  uint32_t blockSize;
};
MeshDirectoryEntry directory[kMeshCapacity];

// Per vertex, the triangles that use it (static: loading allocates nothing).
int vertexFaceCount[kMeshVertexCapacity];
// Only the first vertexFaceCount[v] entries of row v are current; the rest may be left over from
// an earlier mesh.
int vertexFaces[kMeshVertexCapacity][kVertexFaceListCapacity];
Vector3 faceNormals[kMeshFaceCapacity + 1];

// The 16-bit fields are read unsigned and reinterpreted as signed, so a stored 65535 becomes -1.
void readDirectoryEntry(MeshDirectoryEntry &d) {
  readString(d.name, kMeshNameLength, "mesh name");
  d.cullFlag = static_cast<int16_t>(readU16());
  for (int16_t &c : d.colour) c = static_cast<int16_t>(readU16());
  for (int16_t &m : d.centreMode) m = static_cast<int16_t>(readU16());
  d.blockSize = readU32();
}

void readMeshBlock(int index, const MeshDirectoryEntry &d) {
  Mesh &mesh = meshTable.meshes[index];
  std::memcpy(mesh.meshName, d.name, sizeof mesh.meshName);
  mesh.cullFlag = d.cullFlag;
  std::memcpy(mesh.colour, d.colour, sizeof mesh.colour);
  mesh.centreModeX = d.centreMode[0];
  mesh.centreModeY = d.centreMode[1];
  mesh.centreModeZ = d.centreMode[2];
  const size_t start = resourceCursor();

  readU16();  // reserved
  const int faceCount = readU16();
  const int vertexCount = readU16();
  const int materialCount = readU16();
  // The counts are checked as int, before they are narrowed to int16_t and before any array is
  // filled by them.
  if (faceCount > kMeshFaceCapacity)
    throw PackError(std::to_string(faceCount) + " triangles exceed " + std::to_string(kMeshFaceCapacity));
  if (vertexCount > kMeshVertexCapacity)
    throw PackError(std::to_string(vertexCount) + " vertices exceed " + std::to_string(kMeshVertexCapacity));
  if (materialCount > kMeshMaterialCapacity)
    throw PackError(std::to_string(materialCount) + " materials exceed " +
                    std::to_string(kMeshMaterialCapacity));
  mesh.faceCount = static_cast<int16_t>(faceCount);
  mesh.vertexCount = static_cast<int16_t>(vertexCount);
  mesh.materialCount = materialCount;

  // Clearing also zeroes the texture slot after the last material, which drawRuns binds after the
  // last run of a mesh with two or more materials.
  std::memset(mesh.materials, 0, sizeof mesh.materials);
  std::memset(mesh.materialTextures, 0, sizeof mesh.materialTextures);
  for (int j = 1; j <= materialCount; ++j) {
    mesh.materials[j].startFace = readU16();
    readString(mesh.materials[j].name, kMaterialNameLength, "material name");
    const int previous = j > 1 ? mesh.materials[j - 1].startFace : 0;
    // Equal starts are allowed and give an empty run: starts 0, 12, 12 with 20 triangles become
    // [0, 12), [12, 12) and [12, 20) in materialFaceRun.
    if ((j == 1 && mesh.materials[j].startFace != 0) || mesh.materials[j].startFace < previous ||
        mesh.materials[j].startFace > faceCount)
      throw PackError("material " + std::to_string(j) + " starts at triangle " +
                      std::to_string(mesh.materials[j].startFace) + ", outside its order or the " +
                      std::to_string(faceCount) + " triangles");
  }
  mesh.materials[materialCount + 1].startFace = 0;
  for (int j = 1; j <= materialCount; ++j)
    if (!registerTexture(mesh.materials[j].name, 0, kTextureKindPlain))
      throw PackError("the texture registry is full");

  for (int k = 0; k < vertexCount; ++k) {
    // The file stores x, z, y. Separate statements fix the order of the reads, which constructor
    // arguments would not.
    float x = decodeMeshPosition(readU32());
    float z = decodeMeshPosition(readU32());
    float y = decodeMeshPosition(readU32());
    mesh.positions[k] = Vector3(x, y, z);
    mesh.texCoords[k][0] = decodeMeshTexCoord(readU16());
    mesh.texCoords[k][1] = decodeMeshTexCoord(readU16());
  }
  for (int f = 1; f <= faceCount; ++f) {
    for (int c = 0; c < 3; ++c) {
      uint16_t v = readU16();
      // The normals and the drawing index the vertex arrays with this value unchecked, so it has
      // to be refused here. The message uses the file's 0-based triangle number.
      if (v >= vertexCount)
        throw PackError("triangle " + std::to_string(f - 1) + " names vertex " + std::to_string(v) + " of " +
                        std::to_string(vertexCount));
      mesh.faces[f][c] = v;
    }
  }
  const size_t used = resourceCursor() - start;
  // The next block is read from wherever this one stopped, so a wrong size is caught before it can
  // misalign the following meshes.
  if (used != d.blockSize)
    throw PackError("block takes " + std::to_string(used) + " bytes but the directory says " +
                    std::to_string(d.blockSize));
  computeMeshNormals(index);
  computeMeshBounds(index);
  centreMesh(index, mesh.centreModeX, mesh.centreModeY, mesh.centreModeZ);
}

}  // namespace

// Stored values are unsigned: 65535 gives 1.0 and the largest, 4294967295, gives 65537.0. Negative
// coordinates therefore arise only from centring. Dividing as double keeps all 32 bits until the
// one rounding to float.
float decodeMeshPosition(uint32_t stored) {
  return static_cast<float>(static_cast<double>(stored) / 65535.0);
}
// Steps of 1/256: 256 gives 1.0 and 384 gives 1.5, so coordinates past 1 are possible.
float decodeMeshTexCoord(uint16_t stored) { return static_cast<float>(stored) / 256.0f; }

void normalizeSafe(Vector3 &v) {
  float length = static_cast<float>(std::sqrt(
      static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z));
  // Written as a negation so that a NaN length, for which every comparison is false, also takes
  // the fallback along with zero.
  if (!(length > 0.0f) || std::isinf(length)) {
    v = Vector3(0, 0, 1);
    return;
  }
  float inverse = 1.0f / length;
  v.x *= inverse;
  v.y *= inverse;
  v.z *= inverse;
}

// Each vertex normal is the average of its triangles' unit normals, so a large triangle weighs no
// more than a small one.
void computeMeshNormals(int index) {
  Mesh &mesh = meshTable.meshes[index];
  for (int k = 0; k < mesh.vertexCount; ++k) vertexFaceCount[k] = 0;
  for (int f = 1; f <= mesh.faceCount; ++f) {
    const Vector3 &p0 = mesh.positions[mesh.faces[f][0]];
    const Vector3 &p1 = mesh.positions[mesh.faces[f][1]];
    const Vector3 &p2 = mesh.positions[mesh.faces[f][2]];
    // For (0,0,0), (1,0,0), (0,1,0) this gives (0,0,-1): the normal points to the side from which
    // the corners run clockwise, matching the GL_CW front face in drawRuns.
    faceNormals[f] = cross(p1 - p0, p1 - p2);
    normalizeSafe(faceNormals[f]);
    for (int c = 0; c < 3; ++c) {
      int v = mesh.faces[f][c];
      // Tested before the write, so a full row is never overrun. A triangle that names one vertex
      // twice takes two entries.
      if (vertexFaceCount[v] == kVertexFaceListCapacity)
        throw PackError("vertex " + std::to_string(v) + " is used by more than " +
                        std::to_string(kVertexFaceListCapacity) + " triangles");
      vertexFaces[v][vertexFaceCount[v]++] = f;
    }
  }
  for (int k = 0; k < mesh.vertexCount; ++k) {
    Vector3 sum;
    for (int n = 0; n < vertexFaceCount[k]; ++n) {
      const Vector3 &fn = faceNormals[vertexFaces[k][n]];
      sum.x += fn.x;
      sum.y += fn.y;
      sum.z += fn.z;
    }
    if (vertexFaceCount[k] > 0) {
      float count = static_cast<float>(vertexFaceCount[k]);
      sum = Vector3(sum.x / count, sum.y / count, sum.z / count);
    }
    normalizeSafe(sum);
    mesh.normals[k] = sum;
  }
}

void computeMeshBounds(int index) {
  Mesh &mesh = meshTable.meshes[index];
  float *b = mesh.bounds;
  // Inverted extremes, so the first vertex replaces both ends; a mesh without vertices keeps them.
  b[0] = b[2] = b[4] = 50000000.0f;
  b[1] = b[3] = b[5] = -50000000.0f;
  for (int k = 0; k < mesh.vertexCount; ++k) {
    const Vector3 &p = mesh.positions[k];
    const float coordinate[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
      if (coordinate[axis] > b[axis * 2 + 1]) b[axis * 2 + 1] = coordinate[axis];
      if (coordinate[axis] < b[axis * 2]) b[axis * 2] = coordinate[axis];
    }
  }
}

// Mode 1 moves the middle of an axis to 0, mode 2 its minimum, and other modes leave it alone.
// With bounds 2 to 6, mode 1 subtracts 4 (giving -2 to 2) and mode 2 subtracts 2 (giving 0 to 4).
void centreMesh(int index, int modeX, int modeY, int modeZ) {
  // Compared with the capacity, not meshCount, which is still 0 while the loader calls this.
  if (index < 0 || index >= kMeshCapacity) return;
  Mesh &mesh = meshTable.meshes[index];
  const float *b = mesh.bounds;
  const int modes[3] = {modeX, modeY, modeZ};
  float shift[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float minimum = b[axis * 2], maximum = b[axis * 2 + 1];
    const float centre = (maximum - minimum) / 2 + minimum;
    shift[axis] = modes[axis] == 1 ? centre : modes[axis] == 2 ? minimum : 0.0f;
  }
  for (int k = 0; k < mesh.vertexCount; ++k) {
    Vector3 &p = mesh.positions[k];
    if (modes[0] == 1 || modes[0] == 2) p.x -= shift[0];
    if (modes[1] == 1 || modes[1] == 2) p.y -= shift[1];
    if (modes[2] == 1 || modes[2] == 2) p.z -= shift[2];
  }
  // The bounds must follow the moved vertices, because a later call computes its shift from them.
  computeMeshBounds(index);
}

int findMesh(const char *name) {
  ++assetNameLookups;
  if (name == nullptr) return -1;
  int found = -1;
  // The search runs to the end, so the last of several meshes with one name wins.
  for (int i = 0; i < meshTable.meshCount; ++i)
    if (std::strcmp(meshTable.meshes[i].meshName, name) == 0) found = i;
  return found;
}

// Works on the meshes counted in meshCount, so it has an effect only after a successful
// loadMeshPack.
void resolveMeshMaterials() {
  for (int i = 0; i < meshTable.meshCount; ++i) {
    Mesh &mesh = meshTable.meshes[i];
    for (int j = 1; j <= mesh.materialCount; ++j)
      mesh.materialTextures[j] = findTexture(mesh.materials[j].name);
  }
}

bool loadMeshPack(std::string *error) {
  meshTable.meshCount = 0;
  if (!openResource(kMeshPackResource)) {
    if (error) *error = std::string(packLabel) + " is not in the executable";
    return false;
  }
  std::string where = "header";
  try {
    const int count = readU16();
    if (count > kMeshCapacity)
      throw PackError(std::to_string(count) + " meshes exceed the capacity of " +
                      std::to_string(kMeshCapacity));
    for (int i = 0; i < count; ++i) {
      where = "directory entry " + std::to_string(i);
      readDirectoryEntry(directory[i]);
    }
    for (int i = 0; i < count; ++i) {
      where = "mesh " + std::to_string(i) + " \"" + directory[i].name + "\"";
      readMeshBlock(i, directory[i]);
    }
    where = "end";
    if (resourceCursor() != resourceSize())
      throw PackError(std::to_string(resourceSize() - resourceCursor()) + " bytes follow the last mesh");
    // Publishes the meshes only now that every block and the pack's end have been checked.
    meshTable.meshCount = count;
  } catch (const PackError &failure) {
    if (error) *error = std::string(packLabel) + ", " + where + ": " + failure.what();
    return false;
  }
  return true;
}
