// The ship held in ice: a planked hull, deck, bulwarks, castle, masts, yards
// and a floe of snowy ice around it in "SHIP.BMP"; sails and ropes in
// "SHIP2.BMP" last, so the colour-keyed run is drawn after everything it
// covers. Length along z (bow at +z), masts up +y, waterline at y = 0.
// Parts meet at creases with vertices of their own, so lighting stays sharp.
#include <algorithm>
#include <cmath>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"

namespace {

constexpr float kHalfLength = 2.1f;

// Hull shape by t = z / kHalfLength in [-1, 1] (stern to bow).
float halfBeam(float t) {
  if (t >= -0.1f) {
    float k = (t + 0.1f) / 1.1f;
    return 0.56f * std::sqrt(std::max(0.0f, 1 - k * k));
  }
  float k = (t + 0.1f) / 0.9f;
  return 0.56f - 0.16f * k * k;
}
float rimHeight(float t) { return 0.7f + 0.2f * t * t + 0.04f * t; }
float keelHeight(float t) {
  float k = std::max(0.0f, (t - 0.55f) / 0.45f);
  return -0.3f + 0.85f * k * k;
}
float deckHeight(float t) { return rimHeight(t) - 0.12f; }

// A point of the hull's starboard (side 1) or port (side -1) shell: `a` from
// 0 at the keel to 1 at the rim.
ArtVertex hullPoint(float t, float a, float side) {
  float theta = a * kPi / 2;
  float x = halfBeam(t) * std::pow(std::max(0.0f, std::sin(theta)), 0.6f);
  float y = rimHeight(t) - (rimHeight(t) - keelHeight(t)) * std::pow(std::max(0.0f, std::cos(theta)), 1.4f);
  return ArtVertex{side * x, y, t * kHalfLength, (t + 1) * 2.4f, a * 0.75f};
}

// A tapered tube from p to q (no end caps: its ends sit in other parts).
void tube(ArtMesh &mesh, const float p[3], const float q[3], float r0, float r1, int segments, int rows) {
  float axis[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  for (float &c : axis) c /= length;
  // Two directions across the axis.
  float helper[3] = {std::abs(axis[1]) < 0.9f ? 0.0f : 1.0f, std::abs(axis[1]) < 0.9f ? 1.0f : 0.0f, 0};
  float s[3] = {axis[1] * helper[2] - axis[2] * helper[1], axis[2] * helper[0] - axis[0] * helper[2],
                axis[0] * helper[1] - axis[1] * helper[0]};
  float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (float &c : s) c /= sl;
  float w[3] = {axis[1] * s[2] - axis[2] * s[1], axis[2] * s[0] - axis[0] * s[2],
                axis[0] * s[1] - axis[1] * s[0]};
  mesh.gridAround(
      rows, segments,
      [&](float i, float j) {
        float a = 2 * kPi * j, r = r0 + (r1 - r0) * i;
        float o[3];
        for (int k = 0; k < 3; ++k)
          o[k] = p[k] + (q[k] - p[k]) * i + r * (std::cos(a) * s[k] + std::sin(a) * w[k]);
        return ArtVertex{o[0], o[1], o[2], j, i * length * 2};
      },
      [&](float &x, float &y, float &z) {  // the nearest point of the axis
        float d = (x - p[0]) * axis[0] + (y - p[1]) * axis[1] + (z - p[2]) * axis[2];
        x = p[0] + axis[0] * d;
        y = p[1] + axis[1] * d;
        z = p[2] + axis[2] * d;
      });
}

void hull(ArtMesh &mesh) {
  const int stations = 40, girth = 12;
  for (float side : {1.0f, -1.0f})
    mesh.gridAround(
        stations, girth, [side](float i, float j) { return hullPoint(2 * i - 1, j, side); },
        [](float &x, float &y, float &z) {
          x = 0;
          y = (rimHeight(z / kHalfLength) + keelHeight(z / kHalfLength)) / 2 + 0.1f;
        });
  // The transom: the stern section closed by a fan.
  const int centre = mesh.vertex(ArtVertex{0, 0.3f, -kHalfLength, 1, 0.4f});
  int previous = -1;
  for (int k = 0; k <= 2 * girth; ++k) {
    float side = k <= girth ? -1.0f : 1.0f;
    float a = k <= girth ? 1 - static_cast<float>(k) / girth : static_cast<float>(k - girth) / girth;
    ArtVertex v = hullPoint(-1, a, side);
    v.u = v.x + 1;
    v.v = v.y + 0.5f;
    int index = mesh.vertex(v);
    if (previous >= 0) mesh.facing(centre, previous, index, 0, 0, -1);
    previous = index;
  }
  // The top of the transom, rim to rim.
  mesh.facing(centre, previous, previous - 2 * girth, 0, 0, -1);
}

void deckAndBulwarks(ArtMesh &mesh) {
  const float bowT = 0.97f;
  auto along = [bowT](float i) { return -1 + (bowT + 1) * i; };
  mesh.gridAround(
      32, 4,
      [&](float i, float j) {
        float t = along(i), x = (2 * j - 1) * halfBeam(t) * 0.94f;
        return ArtVertex{x, deckHeight(t), t * kHalfLength, (t + 1) * 2.4f, (x + 1) * 0.4f};
      },
      [](float &, float &y, float &) { y -= 1; });
  for (float side : {1.0f, -1.0f}) {
    // Top of the rail, from the shell inwards.
    mesh.gridAround(
        40, 1,
        [&](float i, float j) {
          float t = along(i), x = side * halfBeam(t) * (1 - 0.06f * j);
          return ArtVertex{x, rimHeight(t), t * kHalfLength, (t + 1) * 2.4f, j * 0.05f};
        },
        [](float &, float &y, float &) { y -= 1; });
    // The inner face of the rail, down to the deck.
    mesh.gridAround(
        40, 1,
        [&](float i, float j) {
          float t = along(i);
          return ArtVertex{side * halfBeam(t) * 0.94f, rimHeight(t) - 0.12f * j, t * kHalfLength,
                           (t + 1) * 2.4f, 0.8f + j * 0.1f};
        },
        [side](float &x, float &, float &) { x = side * 5; });
  }
}

void rig(ArtMesh &mesh, const float masts[3][2], float yards[6][3]) {
  // Masts, each from below the deck to its top; two yards a mast.
  for (int m = 0; m < 3; ++m) {
    float z = masts[m][0], top = masts[m][1];
    float p[3] = {0, deckHeight(z / kHalfLength) - 0.05f, z}, q[3] = {0, top, z};
    tube(mesh, p, q, 0.05f, 0.025f, 8, 4);
    for (int k = 0; k < 2; ++k) {
      float y =
          top - 0.25f - 0.95f * static_cast<float>(k) * (top - deckHeight(z / kHalfLength) - 0.6f) / 1.6f;
      float half = k == 0 ? 0.5f : 0.72f;
      float a[3] = {-half, y, z + 0.05f}, b[3] = {half, y, z + 0.05f};
      tube(mesh, a, b, 0.022f, 0.022f, 6, 1);
      yards[m * 2 + k][0] = y;
      yards[m * 2 + k][1] = half;
      yards[m * 2 + k][2] = z + 0.05f;
    }
  }
  // The bowsprit.
  float p[3] = {0, rimHeight(0.9f) - 0.1f, 0.9f * kHalfLength},
        q[3] = {0, rimHeight(1) + 0.45f, kHalfLength + 0.9f};
  tube(mesh, p, q, 0.04f, 0.02f, 6, 2);
  // The stern castle and the deckhouse.
  mesh.box(-0.4f, deckHeight(-0.8f) - 0.02f, -kHalfLength + 0.08f, 0.4f, deckHeight(-0.8f) + 0.3f, -1.45f,
           1.5f);
  mesh.box(-0.24f, deckHeight(0) - 0.02f, -0.35f, 0.24f, deckHeight(0) + 0.22f, 0.15f, 1.5f);
}

void iceFloe(ArtMesh &mesh) {
  // Textured from the snowiest spot of the planks' picture, so the floe
  // shows frost rather than wood.
  const TexturePatch snow = brightestPatch("SHIP.BMP");
  auto texture = [&snow](ArtVertex v) {
    snow.place(v, v.x * 1.3f, v.z * 0.9f);
    return v;
  };
  // Rings from just inside the hull out to a jagged edge, then a skirt down
  // the floe's broken side.
  const int around = 56, rings = 10;
  mesh.gridAround(
      rings + 1, around,
      [&](float i, float j) {
        float a = 2 * kPi * j;
        int aj = static_cast<int>(std::lround(j * around)) % around;
        float edge = 1 + 0.18f * hash01(aj, 0, 501) - 0.09f;
        float r = std::min(1.0f, i * (rings + 1) / rings);
        // From an ellipse just inside the hull at the waterline out to 2.1
        // abeam and 3.1 fore and aft.
        float out = std::pow(r, 0.8f) * edge;
        float x = std::sin(a) * (0.4f + 1.7f * out), z = std::cos(a) * (1.95f + 1.15f * out);
        float ridge = 0.16f * std::exp(-r * 7) * (0.6f + 0.4f * hash01(aj, 1, 502));
        float bumps = 0.04f * fractalNoise(x * 2 + 8, z * 2 + 8, 2, 8, 503);
        float y = i * (rings + 1) > rings ? -0.22f : 0.02f + ridge + bumps;
        return texture(ArtVertex{x, y, z, 0, 0});
      },
      [](float &x, float &y, float &z) {  // below the floe, a little inwards
        x *= 0.9f;
        y -= 1;
        z *= 0.9f;
      });
  // Broken slabs pushed up against the hull and scattered on the floe.
  for (int k = 0; k < 24; ++k) {
    float a = 2 * kPi * (static_cast<float>(k) + hash01(k, 2, 504)) / 24;
    float reach = 0.1f + 0.5f * hash01(k, 3, 504);
    float cx = std::sin(a) * (0.55f + 1.7f * reach), cz = std::cos(a) * (2.1f + 1.15f * reach);
    float w = 0.1f + 0.12f * hash01(k, 4, 504), d = 0.07f + 0.08f * hash01(k, 5, 504);
    const int first = static_cast<int>(mesh.vertices.size());
    mesh.box(-w, -0.03f, -d, w, 0.03f, d, 1.0f);
    // Tilt the slab about x and y, then set it on the ice.
    float tilt = 0.3f + 0.5f * hash01(k, 6, 504), turn = kPi * hash01(k, 7, 504);
    for (size_t i = static_cast<size_t>(first); i < mesh.vertices.size(); ++i) {
      ArtVertex &v = mesh.vertices[i];
      float y = v.y * std::cos(tilt) - v.z * std::sin(tilt), z = v.y * std::sin(tilt) + v.z * std::cos(tilt);
      float x = v.x * std::cos(turn) + z * std::sin(turn);
      z = -v.x * std::sin(turn) + z * std::cos(turn);
      v = texture(ArtVertex{x + cx, y + 0.08f, z + cz, 0, 0});
    }
  }
}

// A sail hanging from a yard, billowing towards the bow; one-sided sheets
// (the ship's program lights both sides).
void sail(ArtMesh &mesh, float top, float bottom, float half, float z) {
  mesh.gridAround(
      3, 4,
      [=](float i, float j) {
        float x = (2 * j - 1) * half * (1 - 0.12f * i);
        float billow = 0.22f * std::sin(kPi * j) * std::sin(kPi * (0.15f + 0.85f * i));
        return ArtVertex{x, top - (top - bottom) * i, z + 0.03f + billow, 0.17f + 0.66f * j,
                         0.78f - 0.56f * i};
      },
      [](float &, float &, float &back) { back -= 1; });
}

// A rope from p to q: two crossed strips on the rope line of "SHIP2.BMP".
void rope(ArtMesh &mesh, const float p[3], const float q[3]) {
  const float w = 0.008f;
  const float offsets[2][3] = {{w, 0, 0}, {0, w, w}};
  for (const auto &o : offsets) {
    int a = mesh.vertex(ArtVertex{p[0] - o[0], p[1] - o[1], p[2] - o[2], 0.497f, 0.03f});
    int b = mesh.vertex(ArtVertex{p[0] + o[0], p[1] + o[1], p[2] + o[2], 0.503f, 0.03f});
    int c = mesh.vertex(ArtVertex{q[0] + o[0], q[1] + o[1], q[2] + o[2], 0.503f, 0.14f});
    int d = mesh.vertex(ArtVertex{q[0] - o[0], q[1] - o[1], q[2] - o[2], 0.497f, 0.14f});
    mesh.quad(a, b, c, d);
  }
}

}  // namespace

ArtMesh buildSnowShip() {
  ArtMesh mesh;
  mesh.material("SHIP.BMP");
  hull(mesh);
  deckAndBulwarks(mesh);
  const float masts[3][2] = {{-1.05f, 2.55f}, {0.3f, 3.2f}, {1.35f, 2.8f}};  // z, top
  float yards[6][3];
  rig(mesh, masts, yards);
  iceFloe(mesh);

  mesh.material("SHIP2.BMP");
  for (int m = 0; m < 3; ++m) {
    float upper = yards[m * 2][0], lower = yards[m * 2 + 1][0];
    sail(mesh, upper, lower + 0.05f, yards[m * 2][1] * 0.95f, yards[m * 2][2]);
    sail(mesh, lower, deckHeight(masts[m][0] / kHalfLength) + 0.45f, yards[m * 2 + 1][1] * 0.95f,
         yards[m * 2 + 1][2]);
  }
  for (int m = 0; m < 3; ++m) {
    float z = masts[m][0], top = masts[m][1], t = z / kHalfLength;
    for (float side : {1.0f, -1.0f})
      for (float dz : {-0.35f, 0.0f}) {  // shrouds to the rail
        float p[3] = {0, top - 0.1f, z}, q[3] = {side * halfBeam(t + dz / kHalfLength), rimHeight(t), z + dz};
        rope(mesh, p, q);
      }
    // Stays: fore to the next mast's foot (the foremost to the bowsprit), aft
    // to the stern.
    float p[3] = {0, top - 0.05f, z};
    float fore[3] = {0, m == 2 ? rimHeight(1) + 0.43f : deckHeight(masts[m + 1][0] / kHalfLength) + 0.4f,
                     m == 2 ? kHalfLength + 0.85f : masts[m + 1][0]};
    float aft[3] = {0, m == 0 ? rimHeight(-1) : masts[m - 1][1] - 0.1f,
                    m == 0 ? -kHalfLength : masts[m - 1][0]};
    rope(mesh, p, fore);
    rope(mesh, p, aft);
  }
  return mesh;
}
