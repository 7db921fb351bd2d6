// The object meshes: the test shape, the alpha shape, the snowball, the
// forest, the flowers, the ship and the three fish poses.
#include <cmath>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"

namespace {

// A surface of revolution about the y axis: radius(t) at height(t), t from
// 0 (top) to 1 (bottom); `segments` around. Rows run down, columns around
// counter-clockwise seen from above, so the surface faces outwards.
template <typename Profile>
void lathe(ArtMesh &mesh, int rows, int segments, float cx, float cy, float cz, Profile profile) {
  mesh.grid(rows, segments, [&](float t, float s) {
    float radius = 0, height = 0;
    profile(t, radius, height);
    float a = -2 * kPi * s;
    return ArtVertex{cx + radius * std::cos(a), cy + height, cz + radius * std::sin(a), s * 4, t * 2};
  });
}

void sphere(ArtMesh &mesh, float cx, float cy, float cz, float r, int rows, int segments) {
  lathe(mesh, rows, segments, cx, cy, cz, [r](float t, float &radius, float &height) {
    float polar = kPi * t;
    radius = r * std::sin(polar);
    height = r * std::cos(polar);
  });
}

void torus(ArtMesh &mesh, float cx, float cy, float cz, float major, float minor, int rows, int segments) {
  lathe(mesh, rows, segments, cx, cy, cz, [=](float t, float &radius, float &height) {
    float a = 2 * kPi * t;
    radius = major + minor * std::cos(a);
    height = minor * std::sin(a);
  });
}

void cone(ArtMesh &mesh, float cx, float cy, float cz, float r, float h, int segments) {
  lathe(mesh, 2, segments, cx, cy, cz, [=](float t, float &radius, float &height) {
    radius = r * t;
    height = h * (1 - t);
  });
}

}  // namespace

ArtMesh buildTestShape() {
  ArtMesh mesh;
  mesh.material("TEXTURE2.BMP");
  torus(mesh, 0, 0, 0, 1.0f, 0.35f, 10, 16);
  mesh.material("TEXTURE.BMP");
  mesh.box(-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f, 1.0f);
  return mesh;
}

ArtMesh buildAlphaShape() {
  // Four stacked, twisted rings, one material each.
  ArtMesh mesh;
  const char *textures[4] = {"TEXTURE.BMP", "TEXTURE2.BMP", "TEXTURE4.BMP", "TEXTURE6.BMP"};
  for (int k = 0; k < 4; ++k) {
    mesh.material(textures[k]);
    float y = 1.2f - 0.8f * static_cast<float>(k);
    torus(mesh, 0, y, 0, 0.9f - 0.15f * static_cast<float>(k), 0.2f, 6, 12);
  }
  return mesh;
}

ArtMesh buildSnowball() {
  ArtMesh mesh;
  mesh.material("METALL.BMP");
  sphere(mesh, 0, 0, 0, 1.0f, 20, 24);
  mesh.material("SHAR.BMP");
  torus(mesh, 0, 0, 0, 1.5f, 0.08f, 6, 24);
  return mesh;
}

ArtMesh buildForest() {
  // Firs of three tiers each on a round snowy clearing.
  ArtMesh mesh;
  mesh.material("FOREST.BMP");
  mesh.grid(16, 16, [](float i, float j) {
    float x = (j - 0.5f) * 16, z = (i - 0.5f) * 16;
    float y = 0.15f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
    return ArtVertex{x, y, z, j * 8, i * 8};
  });
  for (int k = 0; k < 60; ++k) {
    float x = (hash01(k, 0, 301) - 0.5f) * 14, z = (hash01(k, 1, 301) - 0.5f) * 14;
    float size = 0.6f + 0.6f * hash01(k, 2, 301);
    for (int tier = 0; tier < 3; ++tier)
      cone(mesh, x, size * (0.6f + 0.7f * static_cast<float>(tier)), z, size * (0.7f - 0.18f * static_cast<float>(tier)),
           size * 1.1f, 10);
  }
  return mesh;
}

ArtMesh buildFlowers() {
  ArtMesh mesh;
  mesh.material("PROV.BMP");
  for (int k = 0; k < 12; ++k) {  // stems
    float a = 2 * kPi * static_cast<float>(k) / 12;
    lathe(mesh, 4, 6, 2 * std::cos(a), 0, 2 * std::sin(a), [](float t, float &radius, float &height) {
      radius = 0.04f;
      height = 1.5f * (1 - t);
    });
  }
  mesh.material("PROV.BMP");
  for (int k = 0; k < 12; ++k) {  // blossoms: flattened crowns of petals
    float a = 2 * kPi * static_cast<float>(k) / 12;
    lathe(mesh, 6, 10, 2 * std::cos(a), 1.5f, 2 * std::sin(a), [](float t, float &radius, float &height) {
      radius = 0.45f * std::sin(kPi * t);
      height = 0.15f * std::cos(kPi * t);
    });
  }
  return mesh;
}

ArtMesh buildSnowShip() {
  ArtMesh mesh;
  mesh.material("SHIP.BMP");
  // The hull: a half shell along x, narrowing to the bow, rows from the rim
  // down to the keel.
  mesh.grid(12, 40, [](float i, float j) {
    float x = (j - 0.5f) * 6;
    float beam = std::sqrt(clamp01(1 - std::pow(std::abs(x) / 3.1f, 3.0f)));
    float a = kPi * i;  // 0 starboard rim .. pi port rim
    return ArtVertex{x, -0.8f * std::sin(a) * beam, 0.9f * std::cos(a) * beam, j * 6, i};
  });
  mesh.box(-2.6f, -0.05f, -0.7f, 2.6f, 0.05f, 0.7f, 1.0f);  // deck
  for (int m = 0; m < 3; ++m) {  // masts
    float x = -1.6f + 1.6f * static_cast<float>(m);
    mesh.box(x - 0.05f, 0, -0.05f, x + 0.05f, 3.0f, 0.05f, 1.0f);
  }
  mesh.material("SHIP2.BMP");
  for (int m = 0; m < 3; ++m) {  // sails: two-sided curved sheets
    float x = -1.6f + 1.6f * static_cast<float>(m);
    for (int side = 0; side < 2; ++side)
      mesh.grid(4, 6, [=](float i, float j) {
        float z = (side == 0 ? j - 0.5f : 0.5f - j) * 1.6f;
        return ArtVertex{x + 0.25f * std::sin(kPi * (side == 0 ? j : 1 - j)), 2.8f - 2.2f * i, z, j, i};
      });
  }
  return mesh;
}

ArtMesh buildFish(int pose) {
  // A body of revolution along x with a forked tail; the poses bend it
  // sideways (z) so that morphing between them swims.
  ArtMesh mesh;
  mesh.material("RIBA.BMP");
  const float bend = (static_cast<float>(pose) - 1.0f) * 0.35f;
  auto sway = [bend](float x) { return bend * (x + 1) * (x + 1) * 0.4f; };
  mesh.grid(16, 12, [&](float i, float j) {
    float x = 1.2f - 2.4f * i;  // head to tail
    float r = 0.45f * std::sin(kPi * std::pow(i * 0.95f + 0.03f, 0.8f));
    float a = -2 * kPi * j;
    return ArtVertex{x, r * std::cos(a), r * 0.6f * std::sin(a) + sway(-x), j * 2, i};
  });
  for (int side = 0; side < 2; ++side)  // the tail fin, both faces
    mesh.grid(2, 6, [&](float i, float j) {
      float x = -1.15f - 0.6f * i;
      float y = (side == 0 ? j - 0.5f : 0.5f - j) * (0.2f + 0.9f * i);
      return ArtVertex{x, y, sway(-x), j, i};
    });
  return mesh;
}
