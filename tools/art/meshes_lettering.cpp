// The greeting meshes: invented names set in a real font and the makers'
// logos drawn from code, extruded into closed solids. The three logo entries
// run star, both joined by a word, snowflake, so the joined one sits between
// the two it joins. The orbit scene draws them through a mirror (z scaled by
// -0.3) with the camera looking down -x, so the front faces +x and the lines
// run along +z.
#include <cmath>

#include "tools/art/art_canvas.h"
#include "tools/art/mesh_art.h"
#include "tools/art/meshes_extrude.h"

namespace {

// Deep, heavy letters: the orbit draws most words small and far off, at a
// dim colour, where thin strokes and a shallow side merge into one heap.
constexpr double kDepth = 0.45;   // for a cap height of 1
constexpr double kBolden = 0.04;  // added to each side of a stroke
constexpr int kMostFaces = 852;   // the greeting meshes stay light: drawn every frame

Contour circle(double cx, double cy, double r, int segments, bool clockwise) {
  Contour c;
  for (int i = 0; i < segments; ++i) {
    double a = 2 * kPi * i / segments * (clockwise ? -1 : 1);
    c.push_back(Point2{cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

// A bar of half-width w from (x, y) for `length` in direction `angle`.
Contour bar(double x, double y, double angle, double length, double w) {
  double dx = std::cos(angle), dy = std::sin(angle);
  return {Point2{x + w * dy, y - w * dx}, Point2{x + length * dx + w * dy, y + length * dy - w * dx},
          Point2{x + length * dx - w * dy, y + length * dy + w * dx}, Point2{x - w * dy, y + w * dx}};
}

// The first logo: a five-pointed star inside a ring, 1.4 across.
Outline starRing(int detail) {
  Outline o;
  o.contours.push_back(circle(0, 0, 0.7, 8 * detail, false));
  o.contours.push_back(circle(0, 0, 0.58, 8 * detail, true));
  Contour star;
  for (int i = 0; i < 10; ++i) {
    double a = kPi / 2 + kPi * i / 5, r = i % 2 == 0 ? 0.5 : 0.2;
    star.push_back(Point2{r * std::cos(a), r * std::sin(a)});
  }
  o.contours.push_back(star);
  return o;
}

// The second logo: a six-armed snowflake with two pairs of branches an arm,
// 1.4 across; its bars overlap and the union makes one outline.
Outline snowflakeLogo() {
  Outline o;
  o.contours.push_back(circle(0, 0, 0.2, 6, false));
  for (int arm = 0; arm < 6; ++arm) {
    double a = kPi / 2 + kPi * arm / 3;
    o.contours.push_back(bar(0, 0, a, 0.7, 0.055));
    for (int k = 0; k < 2; ++k) {
      double along = k == 0 ? 0.33 : 0.5, length = k == 0 ? 0.22 : 0.15;
      double x = along * std::cos(a), y = along * std::sin(a);
      o.contours.push_back(bar(x, y, a + kPi / 3, length, 0.04));
      o.contours.push_back(bar(x, y, a - kPi / 3, length, 0.04));
    }
  }
  return o;
}

// The two logos joined by a word.
Outline joinedLogos(int detail) {
  Outline o;
  Outline word = textOutline("AND", false, detail, kBolden);
  double minX, minY, maxX, maxY;
  word.bounds(minX, minY, maxX, maxY);
  const double gap = 0.25;
  o.add(starRing(detail), 0.7, 0.5, 1);
  o.add(word, 1.4 + gap - 0.8 * minX, 0.5 - 0.8 * (maxY + minY) / 2, 0.8);
  o.add(snowflakeLogo(), 1.4 + 2 * gap + (maxX - minX) * 0.8 + 0.7, 0.5, 1);
  return o;
}

struct Greeting {
  const char *name;
  enum Kind { kWord, kLogo1, kLogo2, kLogos } kind;
  bool serif;
  ExtrudeMaterials materials;
};

const char *kBmp = "BUK.BMP";
const char *kJpg = "BUK.JPG";

const Greeting kGreetings[] = {
    {"KYV", Greeting::kWord, true, {kBmp, kBmp, kBmp}},
    {"FROST", Greeting::kWord, true, {kBmp, kJpg, kBmp}},
    {"LOGO1", Greeting::kLogo1, false, {kBmp, kBmp, kBmp}},
    {"LOGO2", Greeting::kLogos, false, {kBmp, kJpg, kBmp}},
    {"LOGOS", Greeting::kLogo2, false, {kBmp, kJpg, kJpg}},
    {"PINE", Greeting::kWord, false, {kBmp, kJpg, kJpg}},
    {"ICE", Greeting::kWord, true, {kBmp, kBmp, kBmp}},
    {"AURORA", Greeting::kWord, false, {kBmp, kJpg, kBmp}},
    {"DRIFT", Greeting::kWord, true, {kBmp, kJpg, kJpg}},
    {"CRYSTAL", Greeting::kWord, false, {kBmp, kBmp, kBmp}},
    {"SLEIGH", Greeting::kWord, true, {kBmp, kJpg, kBmp}},
    {"LANTERN", Greeting::kWord, false, {kBmp, kJpg, kJpg}},
    {"GLACIER", Greeting::kWord, true, {kBmp, kBmp, kBmp}},
    {"TUNDRA", Greeting::kWord, false, {kBmp, kJpg, kBmp}},
    {"EMBER", Greeting::kWord, true, {kBmp, kJpg, kJpg}},
    {"CANDLE", Greeting::kWord, false, {kBmp, kBmp, kBmp}},
    {"COMET", Greeting::kWord, true, {kBmp, kJpg, kBmp}},
    {"WINTER", Greeting::kWord, false, {kBmp, kJpg, kJpg}},
};

}  // namespace

bool isGreeting(const std::string &name) {
  for (const Greeting &g : kGreetings)
    if (name == g.name) return true;
  return false;
}

ArtMesh buildGreeting(const std::string &name) {
  for (const Greeting &g : kGreetings) {
    if (name != g.name) continue;
    // The finest curves that keep the mesh within its triangle budget.
    ArtMesh mesh;
    for (int detail = 8; detail >= 1; --detail) {
      Outline outline = g.kind == Greeting::kWord    ? textOutline(g.name, g.serif, detail, kBolden)
                        : g.kind == Greeting::kLogo1 ? starRing(detail)
                        : g.kind == Greeting::kLogo2 ? snowflakeLogo()
                                                     : joinedLogos(detail);
      mesh = extrudeContours(unionContours(outline), kDepth, g.materials);
      if (static_cast<int>(mesh.faces.size()) <= kMostFaces) return mesh;
    }
    return mesh;
  }
  return ArtMesh{};
}
