// The mesh builder helpers and buildMesh's name table.
#include "tools/art/mesh_art.h"

#include <cmath>

#include "tools/art/picture_art.h"

// Appends vertices, triangles and material runs to an ArtMesh, picks a builder by mesh name and
// finds the bright spot of a painted picture. Boxes and quads end in triangle, which turns
// counter-clockwise corners into the stored clockwise order; facing settles the corner order first
// and then goes there too. A material run records only the current face count, so it has to be
// opened before the triangles it covers.
void ArtMesh::material(const std::string &texture) {
  materials.push_back(ArtMaterial{texture, static_cast<int>(faces.size())});
}

int ArtMesh::vertex(const ArtVertex &v) {
  vertices.push_back(v);
  return static_cast<int>(vertices.size()) - 1;
}

void ArtMesh::triangle(int a, int b, int c) {
  // Swapping b and c reverses the winding. Indices are stored in 16 bits, so a mesh must stay
  // within 65536 vertices.
  faces.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(c), static_cast<uint16_t>(b)});
}

void ArtMesh::quad(int a, int b, int c, int d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

void ArtMesh::facing(int a, int b, int c, float nx, float ny, float nz) {
  const ArtVertex &p = vertices[a], &q = vertices[b], &r = vertices[c];
  const float e[3] = {q.x - p.x, q.y - p.y, q.z - p.z}, f[3] = {r.x - p.x, r.y - p.y, r.z - p.z};
  // The cross product of two edges points to the side that sees a, b, c counter-clockwise:
  // (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), so nz = 1 keeps the order and nz = -1 swaps b and c.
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
      return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                       (a[2] - b[2]) * (a[2] - b[2]));
    };
    // Coordinates follow the edge lengths, so a side of 0.6 with s = 1 runs from 0 to 0.6 in the
    // texture.
    const float w = length(face[0], face[1]) * s, h = length(face[0], face[3]) * s;
    const float uv[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    int first = static_cast<int>(vertices.size());
    for (int k = 0; k < 4; ++k) vertex(ArtVertex{face[k][0], face[k][1], face[k][2], uv[k][0], uv[k][1]});
    quad(first, first + 1, first + 2, first + 3);
  }
}

TexturePatch brightestPatch(const std::string &picture) {
  const int n = 256, patch = 8;
  const Picture p = paintPicture(picture, n, n);
  TexturePatch best{0, 0, static_cast<float>(patch) / n};
  // Below any possible sum, so even a black picture yields its first square; later squares must be
  // strictly brighter to replace it.
  long brightest = -1;
  for (int y = 0; y + patch <= n; y += 2)
    for (int x = 0; x + patch <= n; x += 2) {
      long sum = 0;
      for (int yy = y; yy < y + patch; ++yy)
        for (int xx = x; xx < x + patch; ++xx) {
          const uint8_t *c = &p.rgb[(static_cast<size_t>(yy) * n + xx) * 3];
          sum += c[0] + c[1] + c[2];
        }
      if (sum > brightest) {
        brightest = sum;
        best.u0 = static_cast<float>(x) / n;
        // Picture rows run from the top; texture v runs from the bottom.
        best.v0 = 1 - static_cast<float>(y + patch) / n;
      }
    }
  return best;
}

// The sines stay within -1 and 1, so the result never leaves the patch; an angle of 0 gives its
// middle.
void TexturePatch::place(ArtVertex &v, float a, float b) const {
  v.u = u0 + size * (0.5f + 0.5f * std::sin(a));
  v.v = v0 + size * (0.5f + 0.5f * std::sin(b));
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
