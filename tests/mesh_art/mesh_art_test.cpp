// The 27 meshes as the pack builder writes them: within the mesh table's
// capacities, materials covering their triangles with the described textures,
// three fish poses that morph, greeting solids that are closed and wound
// outwards, and sizes and orientation that suit the scenes drawing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "assets/mesh_pack.h"
#include "tools/art/meshes_extrude.h"
#include "tools/packbuilder/pack_directory.h"

namespace {

const std::vector<MeshEntry> &entries() {
  static const std::vector<MeshEntry> built = buildMeshEntries();
  return built;
}

const ArtMesh &mesh(int index) { return entries().at(static_cast<size_t>(index)).mesh; }

struct Box {
  float min[3] = {1e30f, 1e30f, 1e30f}, max[3] = {-1e30f, -1e30f, -1e30f};
  float size(int axis) const { return max[axis] - min[axis]; }
};

Box boundsOf(const ArtMesh &m) {
  Box b;
  for (const ArtVertex &v : m.vertices) {
    const float p[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
      b.min[k] = std::min(b.min[k], p[k]);
      b.max[k] = std::max(b.max[k], p[k]);
    }
  }
  return b;
}

// Outward normal of a stored triangle: its corners run clockwise seen from
// the side it faces, (p1 - p0) x (p1 - p2).
std::array<double, 3> faceNormal(const ArtMesh &m, const std::array<uint16_t, 3> &f) {
  const ArtVertex &a = m.vertices[f[0]], &b = m.vertices[f[1]], &c = m.vertices[f[2]];
  const double e[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, g[3] = {b.x - c.x, b.y - c.y, b.z - c.z};
  return {e[1] * g[2] - e[2] * g[1], e[2] * g[0] - e[0] * g[2], e[0] * g[1] - e[1] * g[0]};
}

// Closed and consistently wound: with vertices welded by position, every
// directed edge occurs once and its reverse once. Returns a description of
// the first fault, empty when there is none.
std::string closureFault(const ArtMesh &m) {
  std::map<std::tuple<long, long, long>, int> ids;
  auto id = [&](const ArtVertex &v) {
    auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
    return ids.emplace(key, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;
  for (const auto &f : m.faces)
    for (int k = 0; k < 3; ++k) ++edges[{id(m.vertices[f[k]]), id(m.vertices[f[(k + 1) % 3]])}];
  for (const auto &[edge, count] : edges) {
    if (count != 1) return "an edge runs the same way in " + std::to_string(count) + " triangles";
    auto reverse = edges.find({edge.second, edge.first});
    if (reverse == edges.end()) return "an edge belongs to one triangle only";
  }
  return "";
}

// The signed volume enclosed, positive when the triangles face outwards.
double volume(const ArtMesh &m) {
  double sum = 0;
  for (const auto &f : m.faces) {
    const ArtVertex &a = m.vertices[f[0]];
    const auto n = faceNormal(m, f);
    sum += a.x * n[0] + a.y * n[1] + a.z * n[2];
  }
  return sum / 6;
}

std::vector<std::string> materialNames(const ArtMesh &m) {
  std::vector<std::string> names;
  for (const ArtMaterial &material : m.materials) names.push_back(material.texture);
  return names;
}

}  // namespace

TEST(MeshPackContents, EveryMeshFitsTheTableAndItsMaterialsCoverItsTriangles) {
  ASSERT_EQ(entries().size(), 27u);
  for (const MeshEntry &e : entries()) {
    SCOPED_TRACE(e.name);
    const ArtMesh &m = e.mesh;
    ASSERT_GT(m.faces.size(), 0u);
    EXPECT_LE(m.faces.size(), static_cast<size_t>(kMeshFaceCapacity));
    EXPECT_LE(m.vertices.size(), static_cast<size_t>(kMeshVertexCapacity));
    ASSERT_GE(m.materials.size(), 1u);
    EXPECT_LE(m.materials.size(), static_cast<size_t>(kMeshMaterialCapacity));
    EXPECT_EQ(m.materials.front().startFace, 0);
    for (size_t j = 0; j < m.materials.size(); ++j) {
      EXPECT_LE(m.materials[j].texture.size(), static_cast<size_t>(kMaterialNameLength));
      const int end =
          j + 1 < m.materials.size() ? m.materials[j + 1].startFace : static_cast<int>(m.faces.size());
      EXPECT_LT(m.materials[j].startFace, end) << "material " << j << " covers no triangle";
    }
    std::vector<int> uses(m.vertices.size(), 0);
    for (const auto &f : m.faces)
      for (uint16_t corner : f) {
        ASSERT_LT(corner, m.vertices.size());
        ++uses[corner];
      }
    EXPECT_LE(*std::max_element(uses.begin(), uses.end()), kVertexFaceListCapacity);
    for (const ArtVertex &v : m.vertices) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
      ASSERT_TRUE(v.u >= 0 && v.u < 256 && v.v >= 0 && v.v < 256) << v.u << ", " << v.v;
    }
  }
  EXPECT_NO_THROW(writeMeshPack(entries()));
}

TEST(MeshPackContents, MaterialsAreTheDescribedTextures) {
  const std::vector<std::vector<std::string>> described = {
      {"TEXTURE2.BMP", "TEXTURE.BMP"},
      {"TEXTURE.BMP", "TEXTURE2.BMP", "TEXTURE4.BMP", "TEXTURE6.BMP"},
      {"METALL.BMP", "SHAR.BMP"},
      {"FOREST.BMP"},
      {"PROV.BMP", "PROV.BMP"},
      {"SHIP.BMP", "SHIP2.BMP"},
      {"RIBA.BMP"},
      {"RIBA.BMP"},
      {"RIBA.BMP"},
      {"BUK.BMP"}};
  for (size_t i = 0; i < described.size(); ++i)
    EXPECT_EQ(materialNames(mesh(static_cast<int>(i))), described[i]) << i;
  for (int i = 10; i < 27; ++i) {
    const std::vector<std::string> names = materialNames(mesh(i));
    EXPECT_GE(names.size(), 1u);
    EXPECT_LE(names.size(), 3u);
    for (const std::string &name : names)
      EXPECT_TRUE(name == "BUK.BMP" || name == "BUK.JPG") << i << ": " << name;
  }
}

TEST(FishPoses, ShareVerticesTrianglesAndTextureCoordinatesAndSwingTheTail) {
  const ArtMesh &middle = mesh(7);
  std::vector<float> tailZ;
  for (int pose = 6; pose <= 8; ++pose) {
    const ArtMesh &m = mesh(pose);
    ASSERT_EQ(m.vertices.size(), middle.vertices.size());
    EXPECT_EQ(m.faces, middle.faces);
    for (size_t k = 0; k < m.vertices.size(); ++k) {
      EXPECT_EQ(m.vertices[k].u, middle.vertices[k].u);
      EXPECT_EQ(m.vertices[k].v, middle.vertices[k].v);
    }
    // The tail tip: the vertex farthest along +x (the same in every pose).
    size_t tip = 0;
    for (size_t k = 0; k < middle.vertices.size(); ++k)
      if (middle.vertices[k].x > middle.vertices[tip].x) tip = k;
    tailZ.push_back(m.vertices[tip].z);
    // Only the bend differs: lengthwise and upright the poses agree.
    for (size_t k = 0; k < m.vertices.size(); ++k) {
      EXPECT_NEAR(m.vertices[k].x, middle.vertices[k].x, 1e-6);
      EXPECT_NEAR(m.vertices[k].y, middle.vertices[k].y, 1e-6);
    }
  }
  EXPECT_LT(tailZ[0], tailZ[1] - 0.2f);
  EXPECT_NEAR(tailZ[1], 0.0f, 0.03f);  // half the fin's thickness
  EXPECT_GT(tailZ[2], tailZ[1] + 0.2f);
  EXPECT_NE(mesh(6).vertices[0].z, mesh(8).vertices[0].z);
  // The loader centres each pose on its own bounds: the body as a whole
  // (its mean position) must stay nearly still there, or the morphing fish
  // would jerk sideways.
  std::vector<float> massZ;
  for (int pose = 6; pose <= 8; ++pose) {
    const Box b = boundsOf(mesh(pose));
    float sum = 0;
    for (const ArtVertex &v : mesh(pose).vertices) sum += v.z;
    massZ.push_back(sum / static_cast<float>(mesh(pose).vertices.size()) - (b.min[2] + b.max[2]) / 2);
  }
  EXPECT_NEAR(massZ[0], massZ[1], 0.2f);
  EXPECT_NEAR(massZ[2], massZ[1], 0.2f);
}

TEST(SolidMeshes, AreClosedAndFaceOutwards) {
  // The test object is drawn with back faces culled and the greeting meshes
  // through a mirror with culling: an open seam or a flipped triangle shows.
  std::vector<int> solids = {0, 6, 7, 8};
  for (int i = 9; i < 27; ++i) solids.push_back(i);
  for (int i : solids) {
    SCOPED_TRACE(entries()[static_cast<size_t>(i)].name);
    EXPECT_EQ(closureFault(mesh(i)), "");
    EXPECT_GT(volume(mesh(i)), 0.0);
  }
}

TEST(GreetingMeshes, StayLightFaceTheOrbitCameraAndRunAlongZ) {
  for (int i = 9; i < 27; ++i) {
    SCOPED_TRACE(entries()[static_cast<size_t>(i)].name);
    const ArtMesh &m = mesh(i);
    EXPECT_LE(m.faces.size(), 852u);
    const Box b = boundsOf(m);
    EXPECT_NEAR(b.size(0), 0.45f, 1e-4f);  // the extrusion depth
    if (i != 11 && i != 13) {              // lines run along z (the single logos are round)
      EXPECT_GT(b.size(2), b.size(1));
    }
    EXPECT_GT(b.size(1), 0.7f);
    EXPECT_LT(b.size(1), 1.6f);
    // The first triangle belongs to the front face, which looks along +x.
    const auto n = faceNormal(m, m.faces.front());
    EXPECT_GT(n[0], 0);
    EXPECT_NEAR(n[1], 0, 1e-9);
  }
  // Long words fill their budget; "KYV" (straight strokes only) cannot.
  EXPECT_GE(mesh(18).faces.size(), 224u);
}

TEST(ShipAndFish, AreSizedAndTurnedForTheLitMeshScene) {
  const Box ship = boundsOf(mesh(5));
  EXPECT_GT(ship.size(2), ship.size(0));  // length along z, broadside to the +x camera
  EXPECT_GT(ship.size(1), 2.5f);          // masts up +y
  EXPECT_GT(ship.size(2), 3.5f);
  EXPECT_LT(ship.size(2), 6.5f);
  EXPECT_GE(mesh(5).faces.size(), 4000u);
  EXPECT_LE(mesh(5).faces.size(), 5000u);
  // Sails and ropes come last, after everything they hang over.
  EXPECT_GE(mesh(5).materials.back().startFace, 4000);
  const Box fish = boundsOf(mesh(7));
  EXPECT_GT(fish.size(0), fish.size(1));  // head to tail along x
  EXPECT_GT(fish.size(0), 2.5f);
  EXPECT_LT(fish.size(0), 4.0f);
  EXPECT_GE(mesh(7).faces.size(), 350u);
  EXPECT_LE(mesh(7).faces.size(), 450u);
}

TEST(Extrusion, RefusesOutlinesThatWouldNotCloseAndGlyphsTheFontLacks) {
  // Two squares crossing each other, not merged first: the tessellator would
  // have to add the crossing points, which the side walls do not have.
  const std::vector<Contour> crossing = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
  const ExtrudeMaterials buk{"BUK.BMP", "BUK.BMP", "BUK.BMP"};
  EXPECT_THROW(extrudeContours(crossing, 0.3, buk), std::runtime_error);
  // Merged, the same squares make one closed solid.
  const ArtMesh merged = extrudeContours(unionContours(Outline{crossing}), 0.3, buk);
  EXPECT_EQ(closureFault(merged), "");
  EXPECT_GT(volume(merged), 0.0);
  EXPECT_NEAR(volume(merged), 7 * 0.3, 1e-4);
  EXPECT_THROW(textOutline("\x01", false, 4), std::runtime_error);
}
