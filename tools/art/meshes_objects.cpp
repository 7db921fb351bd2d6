// The object meshes: the test shape, the alpha shape, the snowball, the
// forest, the flowers and the three fish poses.
#include <cmath>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"
#include "tools/art/meshes_extrude.h"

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
    height = -minor * std::sin(a);  // the profile turns like the sphere's, so both face outwards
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
  // A serif capital A, 2 high: front, outer walls, the counter's walls and
  // back each in a material of their own.
  const ExtrudeMaterials materials{"TEXTURE.BMP", "TEXTURE2.BMP", "TEXTURE6.BMP", "TEXTURE4.BMP"};
  ArtMesh mesh = extrudeContours(unionContours(textOutline("A", true, 8)), 0.35, materials);
  for (ArtVertex &v : mesh.vertices) v = ArtVertex{-v.z * 2, v.y * 2, v.x * 2, v.u, v.v};  // a turn: face +z
  return mesh;
}

ArtMesh buildSnowball() {
  // A glass bauble: the metal-mapped ball, then its cap and hanging loop.
  ArtMesh mesh;
  mesh.material("METALL.BMP");
  sphere(mesh, 0, 0, 0, 1.0f, 26, 32);
  mesh.material("SHAR.BMP");
  lathe(mesh, 4, 16, 0, 0.92f, 0, [](float t, float &radius, float &height) {
    // Down the cap: a flat top, a ribbed side, and a lip tucked into the ball.
    radius = t < 0.25f ? 0.24f * t / 0.25f : 0.24f + 0.02f * std::sin(kPi * 4 * t);
    height = t < 0.25f ? 0.22f : 0.22f * (1 - (t - 0.25f) / 0.75f);
  });
  const size_t loop = mesh.vertices.size();
  torus(mesh, 0, 0, 0, 0.12f, 0.03f, 6, 12);
  for (size_t i = loop; i < mesh.vertices.size(); ++i) {  // stood upright: a quarter turn about x
    ArtVertex &v = mesh.vertices[i];
    v = ArtVertex{v.x, 1.26f - v.z, v.y, v.u, v.v};
  }
  return mesh;
}

ArtMesh buildForest() {
  // Firs of three tiers on rolling snow; the snow takes the brightest spot
  // of the forest picture, the firs the picture itself.
  ArtMesh mesh;
  mesh.material("FOREST.BMP");
  const TexturePatch snow = brightestPatch("FOREST.BMP");
  mesh.grid(16, 16, [&snow](float i, float j) {
    float x = (j - 0.5f) * 16, z = (i - 0.5f) * 16;
    float y = 0.15f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
    ArtVertex v{x, y, z, 0, 0};
    snow.place(v, x * 0.8f, z * 0.8f);
    return v;
  });
  for (int k = 0; k < 90; ++k) {
    float x = (hash01(k, 0, 301) - 0.5f) * 14, z = (hash01(k, 1, 301) - 0.5f) * 14;
    float size = 0.6f + 0.6f * hash01(k, 2, 301);
    for (int tier = 0; tier < 3; ++tier)
      cone(mesh, x, size * (0.6f + 0.7f * static_cast<float>(tier)), z,
           size * (0.7f - 0.18f * static_cast<float>(tier)), size * 1.1f, 10);
  }
  return mesh;
}

ArtMesh buildFlowers() {
  // A cluster of frozen flowers: stems with two leaves, then the blossoms,
  // each a cupped crown of seven curled petals round a round heart.
  ArtMesh mesh;
  const int flowers = 12, petals = 7;
  struct Flower {
    float x, z, height, turn;
  };
  std::vector<Flower> cluster;
  for (int k = 0; k < flowers; ++k) {
    float a = 2 * kPi * (static_cast<float>(k) + 0.4f * hash01(k, 0, 401)) / flowers;
    float r = k % 3 == 0 ? 0.5f * hash01(k, 1, 401) : 1.2f + 0.8f * hash01(k, 2, 401);
    cluster.push_back(
        {r * std::cos(a), r * std::sin(a), 0.9f + 0.8f * hash01(k, 3, 401), kPi * hash01(k, 4, 401)});
  }
  auto below = [](float &, float &y, float &) { y -= 1; };
  mesh.material("PROV.BMP");
  for (const Flower &f : cluster) {
    lathe(mesh, 6, 6, f.x, 0, f.z, [&f](float t, float &radius, float &height) {
      radius = 0.035f;
      height = f.height * (1 - t);
    });
    for (int leaf = 0; leaf < 2; ++leaf) {
      float a = f.turn + kPi * static_cast<float>(leaf), ca = std::cos(a), sa = std::sin(a);
      mesh.gridAround(
          3, 2,
          [&](float s, float across) {
            float w = 0.12f * std::sin(kPi * s) * (2 * across - 1);
            float out = 0.5f * s, up = 0.25f + 0.3f * s - 0.25f * s * s;
            return ArtVertex{f.x + ca * out - sa * w, up, f.z + sa * out + ca * w, across, s};
          },
          below);
    }
  }
  mesh.material("PROV.BMP");
  for (const Flower &f : cluster) {
    sphere(mesh, f.x, f.height + 0.02f, f.z, 0.08f, 6, 8);
    for (int p = 0; p < petals; ++p) {
      float a = f.turn + 2 * kPi * static_cast<float>(p) / petals, ca = std::cos(a), sa = std::sin(a);
      mesh.gridAround(
          4, 3,
          [&](float s, float across) {
            float w = 0.17f * std::sin(kPi * std::pow(s, 0.8f)) * (2 * across - 1);
            float out = 0.06f + 0.42f * s;
            float up = 0.3f * s * s + 0.04f * (2 * across - 1) * (2 * across - 1);
            return ArtVertex{f.x + ca * out - sa * w, f.height + up, f.z + sa * out + ca * w, across, s};
          },
          below);
    }
  }
  return mesh;
}

namespace {

// Appends `part` (its triangles, not its materials) with every vertex moved
// by place(vertex).
template <typename Place>
void append(ArtMesh &mesh, const ArtMesh &part, Place place) {
  const int first = static_cast<int>(mesh.vertices.size());
  for (const ArtVertex &v : part.vertices) mesh.vertex(place(v));
  for (const auto &f : part.faces)
    mesh.faces.push_back({static_cast<uint16_t>(f[0] + first), static_cast<uint16_t>(f[1] + first),
                          static_cast<uint16_t>(f[2] + first)});
}

// A flat fin in the fish's x-y plane, `thickness` thick, as a closed solid.
ArtMesh fin(const Contour &outline, double thickness) {
  const ExtrudeMaterials riba{"RIBA.BMP", "RIBA.BMP", "RIBA.BMP"};
  ArtMesh solid = extrudeContours(unionContours(Outline{{outline}}), thickness, riba);
  // Extruded outlines lie along z with their thickness along x: turn them a
  // quarter about y (x -> -z, z -> x), a rotation, so the winding holds.
  for (ArtVertex &v : solid.vertices) v = ArtVertex{v.z, v.y, -v.x, v.u, v.v};
  return solid;
}

}  // namespace

ArtMesh buildFish(int pose) {
  // Head at -x, tail at +x; the poses bend the body sideways (z), the tail
  // swinging to -z, the middle and +z, and the head a little against it.
  ArtMesh mesh;
  mesh.material("RIBA.BMP");
  const float bend = static_cast<float>(pose) - 1.0f;
  const float head = -1.5f, tailRoot = 1.0f;
  auto sway = [bend, head](float x) {
    float s = (x - head) / 2.5f;
    // Small enough that centring each pose on its own bounds keeps the body
    // in place: the tail tip swings about 0.6 to a side.
    return bend * (0.3f * s * s * s - 0.08f * (1 - s) * (1 - s));
  };
  auto bent = [&](ArtVertex v) {
    v.z += sway(v.x);
    return v;
  };

  // The body: a nose point, rings, a point at the tail root; v runs from the
  // back (0) round to the belly (1) so the scales lighten downwards.
  const int rings = 15, around = 12;
  const int nose = mesh.vertex(bent(ArtVertex{head - 0.05f, 0, 0, 0, 0.5f}));
  for (int i = 0; i < rings; ++i) {
    float s = (static_cast<float>(i) + 0.5f) / static_cast<float>(rings);
    float x = head + (tailRoot - head) * s;
    float r = 0.06f + 0.4f * std::sin(kPi * std::pow(s, 0.7f)) * (1 - 0.15f * s);
    for (int j = 0; j < around; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / around;
      mesh.vertex(bent(ArtVertex{x, r * std::cos(a), 0.55f * r * std::sin(a), 2 * s, (1 - std::cos(a)) / 2}));
    }
  }
  const int tail = mesh.vertex(bent(ArtVertex{tailRoot + 0.05f, 0, 0, 2, 0.5f}));
  auto ring = [&](int i, int j) { return nose + 1 + i * around + (j % around); };
  for (int j = 0; j < around; ++j) {
    mesh.awayFrom(nose, ring(0, j), ring(0, j + 1), [&](float &x, float &y, float &z) {
      x += 0.1f;
      y = 0;
      z = sway(x);
    });
    for (int i = 0; i + 1 < rings; ++i)
      for (int k = 0; k < 2; ++k)
        mesh.awayFrom(ring(i, j), k == 0 ? ring(i + 1, j) : ring(i + 1, j + 1),
                      k == 0 ? ring(i + 1, j + 1) : ring(i, j + 1), [&](float &x, float &y, float &z) {
                        y = 0;
                        z = sway(x);
                      });
    mesh.awayFrom(tail, ring(rings - 1, j + 1), ring(rings - 1, j), [&](float &x, float &y, float &z) {
      x -= 0.1f;
      y = 0;
      z = sway(x);
    });
  }

  // The forked tail, a dorsal fin and a belly fin.
  const Contour tailFin = {{0.95, 0.1}, {1.65, 0.55}, {1.4, 0}, {1.65, -0.55}, {0.95, -0.1}};
  const Contour dorsal = {{-0.6, 0.3}, {0.15, 0.62}, {0.3, 0.25}};
  const Contour belly = {{-0.1, -0.25}, {0.35, -0.45}, {0.45, -0.15}};
  for (const Contour *outline : {&tailFin, &dorsal, &belly}) append(mesh, fin(*outline, 0.05), bent);
  return mesh;
}
