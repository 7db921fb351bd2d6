// The greeting meshes: words and the authors' logos, built from a coarse
// raster (a text mask or a shape) as one slab per horizontal run of filled
// cells, so the letters look chiselled from ice blocks.
#include <algorithm>
#include <cmath>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"
#include "tools/art/text_art.h"

namespace {

struct CellGrid {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> filled;  // top row first
  bool at(int x, int y) const { return filled[static_cast<size_t>(y) * width + x] != 0; }
};

CellGrid gridFromText(const std::string &text) {
  TextMask mask = renderText(text, Typeface::sansBold, 14, 1);
  CellGrid grid{mask.width, mask.height, std::vector<uint8_t>(mask.coverage.size())};
  for (size_t i = 0; i < mask.coverage.size(); ++i) grid.filled[i] = mask.coverage[i] >= 0.5f;
  return grid;
}

// A grid of side `cells` from a shape(x, y) test over [-1, 1]^2, y down.
template <typename Shape>
CellGrid gridFromShape(int width, int height, Shape shape) {
  CellGrid grid{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      grid.filled[static_cast<size_t>(y) * width + x] =
          shape((static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1,
                (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2 - 1);
  return grid;
}

struct Run {
  int x0, x1, y;  // cells x0 .. x1 - 1 of row y
};

std::vector<Run> runsOf(const CellGrid &grid) {
  std::vector<Run> runs;
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width;) {
      if (!grid.at(x, y)) {
        ++x;
        continue;
      }
      int start = x;
      while (x < grid.width && grid.at(x, y)) ++x;
      runs.push_back(Run{start, x, y});
    }
  return runs;
}

// Front and back faces of every run first, then the sides, so the sides can
// have a material of their own.
ArtMesh slabMesh(const CellGrid &grid, const char *sideTexture) {
  ArtMesh mesh;
  const float cell = 0.1f, depth = 0.15f;
  const std::vector<Run> runs = runsOf(grid);
  auto cornerX = [&](int x) { return static_cast<float>(x) * cell; };
  auto cornerY = [&](int y) { return static_cast<float>(grid.height - y) * cell; };  // y up
  auto texU = [&](int x) { return static_cast<float>(x) / static_cast<float>(grid.width) * 2; };
  auto texV = [&](int y) { return static_cast<float>(grid.height - y) / static_cast<float>(grid.height); };
  mesh.material("BUK.BMP");
  for (const Run &r : runs)
    for (int side = 0; side < 2; ++side) {
      float z = side == 0 ? depth : -depth;
      int a = mesh.vertex({cornerX(r.x0), cornerY(r.y + 1), z, texU(r.x0), texV(r.y + 1)});
      int b = mesh.vertex({cornerX(r.x1), cornerY(r.y + 1), z, texU(r.x1), texV(r.y + 1)});
      int c = mesh.vertex({cornerX(r.x1), cornerY(r.y), z, texU(r.x1), texV(r.y)});
      int d = mesh.vertex({cornerX(r.x0), cornerY(r.y), z, texU(r.x0), texV(r.y)});
      if (side == 0)
        mesh.quad(a, b, c, d);
      else
        mesh.quad(b, a, d, c);
    }
  if (sideTexture != nullptr) mesh.material(sideTexture);
  for (const Run &r : runs) {
    // Left, right, top and bottom walls of the slab, each one quad.
    const float x0 = cornerX(r.x0), x1 = cornerX(r.x1), yTop = cornerY(r.y), yBottom = cornerY(r.y + 1);
    const float walls[4][4][3] = {
        {{x0, yBottom, -depth}, {x0, yBottom, depth}, {x0, yTop, depth}, {x0, yTop, -depth}},
        {{x1, yBottom, depth}, {x1, yBottom, -depth}, {x1, yTop, -depth}, {x1, yTop, depth}},
        {{x0, yTop, depth}, {x1, yTop, depth}, {x1, yTop, -depth}, {x0, yTop, -depth}},
        {{x0, yBottom, -depth}, {x1, yBottom, -depth}, {x1, yBottom, depth}, {x0, yBottom, depth}},
    };
    for (const auto &wall : walls) {
      int first = static_cast<int>(mesh.vertices.size());
      for (int k = 0; k < 4; ++k)
        mesh.vertex({wall[k][0], wall[k][1], wall[k][2], (k == 1 || k == 2) ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f});
      mesh.quad(first, first + 1, first + 2, first + 3);
    }
  }
  return mesh;
}

bool starShape(float x, float y) {
  float r = std::sqrt(x * x + y * y), a = std::atan2(y, x) + kPi / 2;
  float star = 0.45f + 0.4f * std::pow(std::abs(std::cos(a * 2.5f)), 3.0f);
  return r < star || std::abs(r - 0.92f) < 0.08f;
}

bool flakeShape(float x, float y) { return snowflake(x * 1.05f, y * 1.05f, 2, kPi / 6) > 0.5f; }

}  // namespace

ArtMesh buildLettering(const std::string &text, bool twoMaterials) {
  return slabMesh(gridFromText(text), twoMaterials ? "BUK.JPG" : nullptr);
}

ArtMesh buildLogo(int logo) {
  if (logo == 1) return slabMesh(gridFromShape(18, 18, starShape), nullptr);
  if (logo == 2) return slabMesh(gridFromShape(22, 22, flakeShape), "BUK.JPG");
  // Both logos joined by a word: star, "&", flake side by side.
  CellGrid star = gridFromShape(14, 14, starShape);
  CellGrid flake = gridFromShape(14, 14, flakeShape);
  CellGrid word = gridFromText("&");
  CellGrid joined{star.width + word.width + flake.width, std::max(star.height, word.height), {}};
  joined.filled.assign(static_cast<size_t>(joined.width) * joined.height, 0);
  auto place = [&joined](const CellGrid &part, int left) {
    int top = (joined.height - part.height) / 2;
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        if (part.at(x, y)) joined.filled[static_cast<size_t>(top + y) * joined.width + left + x] = 1;
  };
  place(star, 0);
  place(word, star.width);
  place(flake, star.width + word.width);
  return slabMesh(joined, nullptr);
}
