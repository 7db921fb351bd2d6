// Outlines from a font and from code, cleaned into disjoint contours by the
// GLU tessellator, triangulated by it, and extruded into closed meshes.
#include "tools/art/meshes_extrude.h"

#include <GL/glu.h>
#include <ft2build.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// Turns text and other outlines into closed solid meshes. textOutline collects FreeType's glyph
// curves as straight segments, unionContours merges overlapping contours into separate ones with a
// known direction, and extrudeContours triangulates those and adds the walls between a front and a
// back face. Outlines that overlap have to pass through unionContours first, since extrudeContours
// throws if the tessellator needs a new point. Both run GLU through tessellate, whose callbacks
// gather their results in one TessState.
void Outline::add(const Outline &other, double dx, double dy, double scale) {
  for (const Contour &c : other.contours) {
    Contour moved;
    for (const Point2 &p : c) moved.push_back(Point2{p.x * scale + dx, p.y * scale + dy});
    contours.push_back(moved);
  }
}

void Outline::bounds(double &minX, double &minY, double &maxX, double &maxY) const {
  minX = minY = std::numeric_limits<double>::max();
  // The negated maximum is needed because min() of a double is its smallest positive value. With
  // no points at all the results stay reversed, minimum above maximum.
  maxX = maxY = -std::numeric_limits<double>::max();
  for (const Contour &c : contours)
    for (const Point2 &p : c) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
}

namespace {

// ---- Glyph outlines -------------------------------------------------------

struct Decomposer {
  Outline *outline = nullptr;
  // Straight pieces per curve. The curve callbacks divide by it, so it has to be at least 1.
  int steps = 1;
  // The last point added. FreeType hands a curve callback only the control points and the end, so
  // the start has to be remembered here.
  Point2 pen;
  static Point2 at(const FT_Vector *v) {
    return Point2{static_cast<double>(v->x), static_cast<double>(v->y)};
  }
  void lineTo(const Point2 &p) {
    outline->contours.back().push_back(p);
    pen = p;
  }
};

// FreeType calls this at the start of each contour, which is why Decomposer::lineTo can rely on
// contours.back(). A return value other than 0 would stop the decomposition.
int moveTo(const FT_Vector *to, void *user) {
  auto *d = static_cast<Decomposer *>(user);
  d->outline->contours.emplace_back();
  d->lineTo(Decomposer::at(to));
  return 0;
}

// FreeType closes a contour by drawing back to its start, so the last point may repeat the first;
// simplified() removes such repeats.
int lineTo(const FT_Vector *to, void *user) {
  static_cast<Decomposer *>(user)->lineTo(Decomposer::at(to));
  return 0;
}

int conicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
  auto *d = static_cast<Decomposer *>(user);
  // The start is copied because each lineTo in the loop moves the pen.
  const Point2 a = d->pen, c = Decomposer::at(control), b = Decomposer::at(to);
  // Counting from 1 skips the start, which the contour already holds, and t = 1 lands on b. With
  // two steps the middle point weighs a, c and b by 0.25, 0.5 and 0.25.
  for (int i = 1; i <= d->steps; ++i) {
    double t = static_cast<double>(i) / d->steps, s = 1 - t;
    d->lineTo(
        Point2{s * s * a.x + 2 * s * t * c.x + t * t * b.x, s * s * a.y + 2 * s * t * c.y + t * t * b.y});
  }
  return 0;
}

int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
  auto *d = static_cast<Decomposer *>(user);
  const Point2 a = d->pen, p = Decomposer::at(c1), q = Decomposer::at(c2), b = Decomposer::at(to);
  for (int i = 1; i <= d->steps; ++i) {
    double t = static_cast<double>(i) / d->steps, s = 1 - t;
    // The four Bernstein weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    double wa = s * s * s, wp = 3 * s * s * t, wq = 3 * s * t * t, wb = t * t * t;
    d->lineTo(Point2{wa * a.x + wp * p.x + wq * q.x + wb * b.x, wa * a.y + wp * p.y + wq * q.y + wb * b.y});
  }
  return 0;
}

// ---- The GLU tessellator --------------------------------------------------

using Callback = void (*)();

// The input and output of one tessellation, handed to the callbacks as GLU's polygon data pointer.
struct TessState {
  std::deque<std::array<double, 3>> points;  // stable addresses for gluTessVertex
  std::vector<Contour> contours;             // boundary mode output
  std::vector<int> corners;                  // triangle mode output: point numbers, three a triangle
  // Set when GLU had to make a point of its own, or returned one that is not in `points`.
  bool invented = false;
  GLenum error = 0;
};

// In boundary mode GLU begins once per contour, so each gets its own entry. The entry made in
// triangle mode is not used.
void GLAPIENTRY onBegin(GLenum, void *data) { static_cast<TessState *>(data)->contours.emplace_back(); }

void GLAPIENTRY onBoundaryVertex(void *vertex, void *data) {
  const auto *p = static_cast<const std::array<double, 3> *>(vertex);
  static_cast<TessState *>(data)->contours.back().push_back(Point2{(*p)[0], (*p)[1]});
}

// Finds the number by comparing addresses one by one, since a deque is not contiguous and pointers
// into it cannot be subtracted. The work grows with corners times points.
void GLAPIENTRY onTriangleVertex(void *vertex, void *data) {
  auto *state = static_cast<TessState *>(data);
  const auto *p = static_cast<const std::array<double, 3> *>(vertex);
  // The point's number is its place in the deque.
  for (size_t i = 0; i < state->points.size(); ++i)
    if (&state->points[i] == p) {
      state->corners.push_back(static_cast<int>(i));
      return;
    }
  state->invented = true;
}

void GLAPIENTRY onEdgeFlag(GLboolean, void *) {}  // its presence makes GLU emit plain triangles

void GLAPIENTRY onCombine(GLdouble coords[3], void *[4], GLfloat[4], void **out, void *data) {
  auto *state = static_cast<TessState *>(data);
  state->invented = true;
  // GLU asks for this point where edges cross or points merge, and keeps the address. Adding at
  // the end of a deque leaves the addresses of earlier points valid; a vector could move them.
  state->points.push_back({coords[0], coords[1], coords[2]});
  *out = &state->points.back();
}

// Only noted here, because an exception must not unwind through GLU's C code. tessellate throws
// once GLU has returned.
void GLAPIENTRY onError(GLenum error, void *data) { static_cast<TessState *>(data)->error = error; }

// Runs the tessellator over `contours` with the given winding rule.
void tessellate(const std::vector<Contour> &contours, GLenum windingRule, bool boundaryOnly,
                TessState &state) {
  GLUtesselator *tess = gluNewTess();
  if (!tess) throw std::runtime_error("the GLU tessellator does not start");
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, windingRule);
  gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
  // A fixed normal stops GLU from working one out from the points, so counter-clockwise about +z
  // counts as positive winding for every input.
  gluTessNormal(tess, 0, 0, 1);
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(onBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                  reinterpret_cast<Callback>(boundaryOnly ? onBoundaryVertex : onTriangleVertex));
  if (!boundaryOnly) gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(onEdgeFlag));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(onCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(onError));
  // Points are numbered through all contours in order: after a contour of 4 points the next one
  // starts at number 4. extrudeContours builds its own list in the same order and depends on this.
  for (const Contour &c : contours)
    for (const Point2 &p : c) state.points.push_back({p.x, p.y, 0});
  gluTessBeginPolygon(tess, &state);
  size_t next = 0;
  for (const Contour &c : contours) {
    gluTessBeginContour(tess);
    for (size_t i = 0; i < c.size(); ++i, ++next)
      gluTessVertex(tess, state.points[next].data(), &state.points[next]);
    gluTessEndContour(tess);
  }
  // GLU may hold back its work until here, so the points handed to it have to stay in place up to
  // this call.
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  // Thrown only after the tessellator is deleted, so a failure does not leak it.
  if (state.error != 0) throw std::runtime_error("the GLU tessellator failed on an outline");
}

// Twice the signed area of the triangle o, a, b, positive when the turn is to the left: (0, 0),
// (1, 0), (0, 1) gives 1.
double cross(const Point2 &o, const Point2 &a, const Point2 &b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double distance(const Point2 &a, const Point2 &b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Drops repeated points and points on the straight line between their
// neighbours (the tessellator's output keeps both).
Contour simplified(Contour c) {
  // Removing a point changes the angles at its neighbours, so passes repeat until one removes
  // nothing. After an erase the point that moves into place i is passed over and gets its turn in
  // the next pass.
  bool changed = true;
  while (changed && c.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < c.size() && c.size() >= 3; ++i) {
      const Point2 &a = c[(i + c.size() - 1) % c.size()], &b = c[i], &n = c[(i + 1) % c.size()];
      double ab = distance(a, b), bn = distance(b, n);
      bool repeated = ab < 1e-9;
      // Dividing the cross product by both lengths gives the sine of the turn, so the limit does
      // not depend on scale. The positive dot product keeps spikes: in (0, 0), (2, 0), (1, 0) the
      // middle point stays, as the path doubles back there.
      bool straight = !repeated && bn > 1e-9 && std::abs(cross(a, b, n)) < 1e-4 * ab * bn &&
                      (b.x - a.x) * (n.x - b.x) + (b.y - a.y) * (n.y - b.y) > 0;
      if (repeated || straight) {
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return c;
}

// The shoelace sum: a unit square gives 1 counter-clockwise and -1 clockwise, so the sign tells an
// outer contour from a hole.
double signedArea(const Contour &c) {
  double area = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Point2 &a = c[i], &b = c[(i + 1) % c.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

}  // namespace

Outline textOutline(const std::string &text, bool serif, int curveSteps, double bolden) {
  const char *path = serif ? "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
                           : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  FT_Library library;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  FT_Face face;
  if (FT_New_Face(library, path, 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error(std::string("cannot load the font ") + path);
  }
  Outline result;
  auto load = [&](unsigned long character) {
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    // Index 0 is the font's missing-glyph shape, so it counts as a failure. Both FreeType handles
    // are released here because the throw passes over the calls at the end. Unscaled loading keeps
    // coordinates in whole font units.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
      FT_Done_Face(face);
      FT_Done_FreeType(library);
      throw std::runtime_error(std::string("the font has no glyph for '") + static_cast<char>(character) +
                               "'");
    }
    return glyph;
  };
  // The cap height, measured on "H", is the unit.
  load('H');
  FT_BBox box;
  // The control box can reach past the curves when control points lie outside them, but an H of
  // straight strokes is measured exactly.
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  const double unit = 1.0 / static_cast<double>(box.yMax);
  // FreeType emboldens by the whole stroke width it adds: half of it on each side.
  const FT_Pos strength = static_cast<FT_Pos>(std::lround(2 * bolden * static_cast<double>(box.yMax)));

  FT_Outline_Funcs funcs{};
  funcs.move_to = moveTo;
  funcs.line_to = lineTo;
  funcs.conic_to = conicTo;
  funcs.cubic_to = cubicTo;
  double penX = 0;
  FT_UInt previous = 0;
  // Each byte is taken as one character code, so multi-byte UTF-8 is not decoded; unsigned keeps
  // codes above 127 from turning negative.
  for (unsigned char character : text) {
    FT_UInt glyph = load(character);
    // Kerning belongs to a pair of glyphs, so it moves the pen before this letter is placed;
    // previous is 0 only at the first letter.
    if (previous != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern);
      penX += static_cast<double>(kern.x);
    }
    if (strength > 0) FT_Outline_Embolden(&face->glyph->outline, strength);
    Outline letter;
    Decomposer d{&letter, std::max(1, curveSteps), Point2{}};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    // Letter and pen are both in font units and scaled together: with an H 1400 units high, a pen
    // at 700 puts the letter at 0.5.
    result.add(letter, penX * unit, 0, unit);
    // Bolder letters are wider by strength, so the advance grows by as much to keep the gaps.
    penX += static_cast<double>(face->glyph->advance.x + strength);
    previous = glyph;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return result;
}

std::vector<Contour> unionContours(const Outline &outline) {
  TessState state;
  // Nonzero winding fills whatever the direction of the contours, so overlaps running the same way
  // (winding 2) merge, while an opposite inner contour (winding 0) stays a hole. Points GLU adds
  // at crossings are welcome here, so `invented` is not checked.
  tessellate(outline.contours, GLU_TESS_WINDING_NONZERO, true, state);
  // The boundary comes out counter-clockwise outside and clockwise around
  // holes (about the normal +z); tiny slivers are dropped.
  std::vector<Contour> result;
  for (const Contour &c : state.contours) {
    Contour clean = simplified(c);
    // Simplifying can leave fewer than three points, which enclose nothing.
    if (clean.size() >= 3 && std::abs(signedArea(clean)) > 1e-6) result.push_back(clean);
  }
  return result;
}

ArtMesh extrudeContours(const std::vector<Contour> &contours, double depth,
                        const ExtrudeMaterials &materials) {
  TessState state;
  // Positive winding expects the directions unionContours gives: 1 inside a counter-clockwise
  // contour, back to 0 inside a clockwise hole.
  tessellate(contours, GLU_TESS_WINDING_POSITIVE, false, state);
  if (state.invented)
    throw std::runtime_error("an outline's contours touch or cross; the solid would not close");

  // The same order as the tessellator's points, so the numbers in state.corners index this list
  // too.
  std::vector<Point2> all;
  for (const Contour &c : contours) all.insert(all.end(), c.begin(), c.end());
  Outline bounds{contours};
  double minX, minY, maxX, maxY;
  bounds.bounds(minX, minY, maxX, maxY);
  // One scale for both axes keeps the texture's proportions: an outline 2 high and 6 wide gets v
  // from 0 to 1 and u from 0 to 3. The lower limit prevents division by zero for a flat outline.
  const double texScale = 1.0 / std::max(1e-9, maxY - minY);
  const float half = static_cast<float>(depth / 2);

  ArtMesh mesh;
  // A new run starts only when the texture changes, so neighbouring parts with the same texture
  // share one.
  auto useMaterial = [&mesh](const std::string &texture) {
    if (mesh.materials.empty() || mesh.materials.back().texture != texture) mesh.material(texture);
  };
  // The outline's (x, y) is the mesh's (z, y); a side's normal is +x or -x.
  auto face = [&](float side) {
    std::vector<int> vertex(all.size());
    for (size_t i = 0; i < all.size(); ++i)
      vertex[i] =
          mesh.vertex(ArtVertex{side * half, static_cast<float>(all[i].y), static_cast<float>(all[i].x),
                                static_cast<float>((all[i].x - minX) * texScale),
                                static_cast<float>((all[i].y - minY) * texScale)});
    // The tessellator winds all its triangles alike, the slivers it leaves
    // between collinear points too (they keep the solid closed), so the
    // largest triangle decides the order for every one.
    size_t largest = 0;
    double largestArea = -1;
    for (size_t t = 0; t + 2 < state.corners.size(); t += 3) {
      double area =
          std::abs(cross(all[state.corners[t]], all[state.corners[t + 1]], all[state.corners[t + 2]]));
      if (area > largestArea) {
        largestArea = area;
        largest = t;
      }
    }
    // The largest triangle is added as a trial to see which order facing() picks, then removed
    // again; the loop below adds it with the rest.
    const size_t before = mesh.faces.size();
    mesh.facing(vertex[state.corners[largest]], vertex[state.corners[largest + 1]],
                vertex[state.corners[largest + 2]], side, 0, 0);
    // Relies on triangle() storing a, b, c as a, c, b: the third corner in second place means the
    // given order was right.
    const bool kept = mesh.faces.back()[1] == vertex[state.corners[largest + 2]];
    mesh.faces.resize(before);
    for (size_t t = 0; t + 2 < state.corners.size(); t += 3) {
      int a = vertex[state.corners[t]], b = vertex[state.corners[t + 1]], c = vertex[state.corners[t + 2]];
      kept ? mesh.triangle(a, b, c) : mesh.triangle(a, c, b);
    }
  };

  useMaterial(materials.front);
  face(1);
  // About 0.866, so turns below 30 degrees count as gentle: a turn of 20 degrees (0.94) passes,
  // one of 45 (0.71) does not.
  const double crease = std::cos(30.0 * 3.14159265358979 / 180.0);
  // Outer walls first, then the holes' walls.
  std::vector<const Contour *> walls;
  // Two passes keep walls of one kind together, so each kind's texture needs a single material
  // run.
  for (int holes = 0; holes < 2; ++holes)
    for (const Contour &c : contours)
      if ((signedArea(c) < 0) == (holes == 1)) walls.push_back(&c);
  for (const Contour *wall : walls) {
    const Contour &c = *wall;
    useMaterial(signedArea(c) < 0 && !materials.holeSides.empty() ? materials.holeSides : materials.sides);
    const size_t m = c.size();
    // The extra last entry holds the full perimeter, so texture on the closing wall runs on
    // instead of jumping back to 0: a unit square gives 0, 1, 2, 3, 4.
    std::vector<double> along(m + 1, 0);
    for (size_t i = 0; i < m; ++i) along[i + 1] = along[i] + distance(c[i], c[(i + 1) % m]);
    auto smoothAt = [&](size_t i) {  // the turn at point i is gentle
      const Point2 &a = c[(i + m - 1) % m], &b = c[i], &n = c[(i + 1) % m];
      double dot = (b.x - a.x) * (n.x - b.x) + (b.y - a.y) * (n.y - b.y);
      return dot > crease * distance(a, b) * distance(b, n);
    };
    auto pair = [&](size_t i, double u) {  // the front and back vertex of point i
      const Point2 &p = c[i % m];
      float y = static_cast<float>(p.y), z = static_cast<float>(p.x), tu = static_cast<float>(u * texScale);
      // The back vertex is added right after the front one, so its index is the returned one plus
      // 1, which the wall triangles count on.
      int front = mesh.vertex(ArtVertex{half, y, z, tu, 0});
      mesh.vertex(ArtVertex{-half, y, z, tu, static_cast<float>(depth * texScale)});
      return front;
    };
    int start = pair(0, 0);
    for (size_t i = 0; i < m; ++i) {
      // A sharp corner gets a second pair at the same place, so the walls on either side share no
      // vertices; at a gentle turn the previous end pair is reused. Point 0 has its first pair
      // already.
      if (i > 0 && !smoothAt(i)) start = pair(i, along[i]);
      int end = pair(i + 1, along[i + 1]);
      // To the right of a direction (dx, dy) lies (dy, -dx). With outline x as mesh z, that is y =
      // a.x - b.x and z = b.y - a.y: a bottom edge from (0, 0) to (1, 0) gives y = -1, facing
      // down.
      const Point2 &a = c[i], &b = c[(i + 1) % m];
      // The filled side is on the left of a->b, so the wall looks right.
      mesh.facing(start, end, end + 1, 0, static_cast<float>(a.x - b.x), static_cast<float>(b.y - a.y));
      mesh.facing(start, end + 1, start + 1, 0, static_cast<float>(a.x - b.x), static_cast<float>(b.y - a.y));
      start = end;
    }
  }
  useMaterial(materials.back);
  face(-1);
  return mesh;
}
