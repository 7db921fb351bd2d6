// The mesh builder helpers and buildMesh's name table.
#include "tools/art/mesh_art.h"

#include <cmath>

void ArtMesh::material(const std::string &texture) {
  materials.push_back(ArtMaterial{texture, static_cast<int>(faces.size())});
}

int ArtMesh::vertex(const ArtVertex &v) {
  vertices.push_back(v);
  return static_cast<int>(vertices.size()) - 1;
}

void ArtMesh::triangle(int a, int b, int c) {
  faces.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(c), static_cast<uint16_t>(b)});
}

void ArtMesh::quad(int a, int b, int c, int d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

void ArtMesh::facing(int a, int b, int c, float nx, float ny, float nz) {
  const ArtVertex &p = vertices[a], &q = vertices[b], &r = vertices[c];
  const float e[3] = {q.x - p.x, q.y - p.y, q.z - p.z}, f[3] = {r.x - p.x, r.y - p.y, r.z - p.z};
  const float n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
  if (n[0] * nx + n[1] * ny + n[2] * nz >= 0)
    triangle(a, b, c);
  else
    triangle(a, c, b);
}

void ArtMesh::box(float x0, float y0, float z0, float x1, float y1, float z1, float s) {
  // Each face: four corners counter-clockwise seen from outside.
  const float c[6][4][3] = {
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // +z
      {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},  // -z
      {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}},  // +x
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // -x
      {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}},  // +y
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // -y
  };
  for (const auto &face : c) {
    auto length = [](const float *a, const float *b) {
      return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    const float w = length(face[0], face[1]) * s, h = length(face[0], face[3]) * s;
    const float uv[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    int first = static_cast<int>(vertices.size());
    for (int k = 0; k < 4; ++k) vertex(ArtVertex{face[k][0], face[k][1], face[k][2], uv[k][0], uv[k][1]});
    quad(first, first + 1, first + 2, first + 3);
  }
}

ArtMesh buildMesh(const std::string &name) {
  if (name == "PROBA") return buildTestShape();
  if (name == "ALPHA_M") return buildAlphaShape();
  if (name == "SNOWBALL") return buildSnowball();
  if (name == "FOREST") return buildForest();
  if (name == "FLOWERS") return buildFlowers();
  if (name == "SNOWSHIP") return buildSnowShip();
  if (name.size() == 4 && name.compare(0, 3, "PH0") == 0) return buildFish(name[3] - '0');
  if (isGreeting(name)) return buildGreeting(name);
  return ArtMesh{};
}
