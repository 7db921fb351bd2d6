// The procedural meshes of the mesh pack: vertices with texture
// coordinates, triangles whose corners run clockwise seen from outside (the
// side their face normal points to), and materials as runs of triangles.
// buildMesh looks the builder up by mesh name. Needs FreeType, GLU and the
// picture art (the snow patches are found in the painted pictures).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ArtVertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
};

struct ArtMaterial {
  std::string texture;
  int startFace = 0;
};

struct ArtMesh {
  std::vector<ArtVertex> vertices;
  std::vector<std::array<uint16_t, 3>> faces;
  std::vector<ArtMaterial> materials;

  // Starts a new material run at the next triangle.
  void material(const std::string &texture);
  int vertex(const ArtVertex &v);
  // a, b, c counter-clockwise seen from outside; stored clockwise.
  void triangle(int a, int b, int c);
  void quad(int a, int b, int c, int d);
  // a, b, c in either order; stored so the triangle faces along (nx, ny, nz).
  void facing(int a, int b, int c, float nx, float ny, float nz);
  // A (rows + 1) x (columns + 1) grid of vertices from place(i / rows,
  // j / columns) (both 0..1); the index of its first vertex.
  template <typename Place>
  int gridVertices(int rows, int columns, Place place) {
    const int first = static_cast<int>(vertices.size());
    for (int i = 0; i <= rows; ++i)
      for (int j = 0; j <= columns; ++j)
        vertex(place(static_cast<float>(i) / static_cast<float>(rows),
                     static_cast<float>(j) / static_cast<float>(columns)));
    return first;
  }
  // That grid joined into quads; the surface faces the side
  // from which rows run down and columns run right counter-clockwise.
  template <typename Place>
  void grid(int rows, int columns, Place place) {
    const int first = gridVertices(rows, columns, place);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        int a = first + i * (columns + 1) + j;
        quad(a, a + columns + 1, a + columns + 2, a + 1);
      }
  }
  // The same grid, each triangle stored facing away from the point
  // inner(cx, cy, cz) names for its centre (c: a point inside the solid).
  template <typename Place, typename Inner>
  void gridAround(int rows, int columns, Place place, Inner inner) {
    const int first = gridVertices(rows, columns, place);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        int a = first + i * (columns + 1) + j, b = a + columns + 1;
        awayFrom(a, b, b + 1, inner);
        awayFrom(a, b + 1, a + 1, inner);
      }
  }
  template <typename Inner>
  void awayFrom(int a, int b, int c, Inner inner) {
    const ArtVertex &p = vertices[a], &q = vertices[b], &r = vertices[c];
    float cx = (p.x + q.x + r.x) / 3, cy = (p.y + q.y + r.y) / 3, cz = (p.z + q.z + r.z) / 3;
    float ix = cx, iy = cy, iz = cz;
    inner(ix, iy, iz);
    facing(a, b, c, cx - ix, cy - iy, cz - iz);
  }
  // Appends an axis-aligned box with flat faces (four vertices a face).
  void box(float x0, float y0, float z0, float x1, float y1, float z1, float textureScale);
};

// The brightest small square of a picture of the texture pack (painted here
// at 256 x 256), in texture coordinates (v from the bottom row up): surfaces
// that need the snowy part of a texture take their coordinates from it.
struct TexturePatch {
  float u0 = 0, v0 = 0, size = 0;
  // Coordinates wandering smoothly over the patch as a and b change.
  void place(ArtVertex &v, float a, float b) const;
};
TexturePatch brightestPatch(const std::string &picture);

// The mesh named `name`; an empty mesh when no builder knows the name.
ArtMesh buildMesh(const std::string &name);

// The builders.
ArtMesh buildTestShape();     // "PROBA"
ArtMesh buildAlphaShape();    // "ALPHA_M"
ArtMesh buildSnowball();      // "SNOWBALL"
ArtMesh buildForest();        // "FOREST"
ArtMesh buildFlowers();       // "FLOWERS"
ArtMesh buildSnowShip();      // "SNOWSHIP"
ArtMesh buildFish(int pose);  // "PH00" .. "PH02": one topology, three poses
// The greeting run, "KYV" to "WINTER": extruded words and the makers' logos
// ("LOGO1" the star, "LOGO2" both joined by a word, "LOGOS" the snowflake).
bool isGreeting(const std::string &name);
ArtMesh buildGreeting(const std::string &name);
