// The first-pass procedural meshes of the mesh pack: vertices with texture
// coordinates, triangles whose corners run clockwise seen from outside (the
// side their face normal points to), and materials as runs of triangles.
// buildMesh looks the builder up by mesh name.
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
  // A (rows + 1) x (columns + 1) grid of vertices from place(i / rows,
  // j / columns) (both 0..1) joined into quads; the surface faces the side
  // from which rows run down and columns run right counter-clockwise.
  template <typename Place>
  void grid(int rows, int columns, Place place) {
    const int first = static_cast<int>(vertices.size());
    for (int i = 0; i <= rows; ++i)
      for (int j = 0; j <= columns; ++j)
        vertex(place(static_cast<float>(i) / static_cast<float>(rows), static_cast<float>(j) / static_cast<float>(columns)));
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        int a = first + i * (columns + 1) + j;
        quad(a, a + columns + 1, a + columns + 2, a + 1);
      }
  }
  // Appends an axis-aligned box with flat faces (four vertices a face).
  void box(float x0, float y0, float z0, float x1, float y1, float z1, float textureScale);
};

// The mesh named `name`; an empty mesh when no builder knows the name.
ArtMesh buildMesh(const std::string &name);

// The builders.
ArtMesh buildTestShape();                // "PROBA"
ArtMesh buildAlphaShape();               // "ALPHA_M"
ArtMesh buildSnowball();                 // "SNOWBALL"
ArtMesh buildForest();                   // "FOREST"
ArtMesh buildFlowers();                  // "FLOWERS"
ArtMesh buildSnowShip();                 // "SNOWSHIP"
ArtMesh buildFish(int pose);             // "PH00" .. "PH02": one topology, three poses
ArtMesh buildLettering(const std::string &text, bool twoMaterials);  // greeting words
ArtMesh buildLogo(int logo);             // the authors' logos: 1, 2, and both joined
