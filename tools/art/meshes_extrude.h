// Flat outlines made solid: glyph outlines from a font (FreeType), shapes
// drawn from code, their union cleaned by the GLU tessellator, and the
// extrusion into a closed mesh with front, back and side walls. Needs
// FreeType, the DejaVu fonts and GLU (no GL context: the tessellator runs on
// the processor).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/art/mesh_art.h"

struct Point2 {
  double x = 0, y = 0;
};
using Contour = std::vector<Point2>;

// Contours in any orientation, possibly overlapping; filled where the
// winding number is not zero.
struct Outline {
  std::vector<Contour> contours;
  void add(const Outline &other, double dx, double dy, double scale);
  void bounds(double &minX, double &minY, double &maxX, double &maxY) const;
};

// `text` set in DejaVu Sans Bold (or Serif Bold), cap height 1, baseline at
// y = 0; curves cut into `curveSteps` straight pieces each; every stroke
// `bolden` (of the cap height) wider on each side, the letters spaced to
// match. Throws std::runtime_error when the font is missing or lacks a
// character.
Outline textOutline(const std::string &text, bool serif, int curveSteps, double bolden = 0);

// The union of an outline's filled areas: disjoint contours, outer ones
// counter-clockwise and holes clockwise, without repeated or collinear
// points.
std::vector<Contour> unionContours(const Outline &outline);

// Where the materials of an extruded mesh go, in triangle order: the front
// face, the outer side walls, the walls round the holes (the outer walls'
// texture when empty) and the back face each take the texture named here;
// neighbours with the same name share one material run.
struct ExtrudeMaterials {
  ExtrudeMaterials(std::string frontTexture, std::string sidesTexture, std::string backTexture,
                   std::string holeSidesTexture = "")
      : front(std::move(frontTexture)),
        sides(std::move(sidesTexture)),
        back(std::move(backTexture)),
        holeSides(std::move(holeSidesTexture)) {}
  std::string front, sides, back, holeSides;
};

// The solid of `contours` (as unionContours gives them) `depth` thick. The
// outline's x runs along the mesh's +z and its y along +y; the front face
// looks along +x. Side vertices are shared along smooth stretches of a
// contour and split at corners sharper than 30 degrees. Throws
// std::runtime_error when the tessellator has to invent a vertex (touching
// contours), which would open the solid.
ArtMesh extrudeContours(const std::vector<Contour> &contours, double depth,
                        const ExtrudeMaterials &materials);
