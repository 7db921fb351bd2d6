// A mesh's run drawn whole (meshRun) against its corners sent one by one,
// where the modern renderer keeps the corners in a buffer of its own (under
// a program of the show, and under the fixed pipeline, a morph's blend too):
// the same pixels, the same current attributes after it, and a changed
// corner drawn where it now is. The tests run on both renderers (the modern
// one through VORLANTH_TEST_RENDERER, tests/render/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/gfx.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int kWidth = 64, kHeight = 32;

// Colour from the normal, both units' coordinates and the current colour.
const char *const kVertex =
    "#version 110\nvarying vec4 c;\nvoid main() { gl_Position = ftransform();\n"
    "  c = gl_Color * vec4(0.5 * gl_Normal + 0.5, 1.0) + 0.25 * vec4(gl_MultiTexCoord0.st, "
    "gl_MultiTexCoord1.st); }\n";
const char *const kFragment = "#version 110\nvarying vec4 c;\nvoid main() { gl_FragColor = c; }\n";

// Two triangles of four corners, and a third on corners 1, 2, 3 again; the
// positions a morph blends in.
struct Fixture {
  Vector3 positions[4] = {{-0.9f, -0.9f, 0}, {0.8f, -0.7f, 0}, {0.7f, 0.9f, 0}, {-0.8f, 0.6f, 0}};
  Vector3 morphPositions[4] = {{-0.5f, -0.95f, 0.1f}, {0.9f, -0.2f, 0}, {0.3f, 0.7f, 0}, {-0.95f, 0.95f, 0}};
  Vector3 normals[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
  float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0.25f, 0.75f}};
  uint16_t faces[4][3] = {{0, 0, 0}, {0, 1, 2}, {0, 2, 3}, {1, 2, 3}};
  gfx::MeshRun run(bool bothUnits, bool morphs) const {
    gfx::MeshRun r;
    if (morphs) {
      r.morphPositions = morphPositions;
      r.morphWeight = 0.375f;
    }
    r.positions = positions;
    r.normals = normals;
    r.texCoords = texCoords;
    r.faces = faces;
    r.firstFace = 1;
    r.endFace = 3;
    r.bothUnits = bothUnits;
    return r;
  }
};

// The corners of `run` through begin, texCoord, normal, vertex and end.
void sendCorners(const gfx::MeshRun &run) {
  gfx::begin(gfx::Primitive::Triangles);
  for (int face = run.firstFace; face < run.endFace; ++face)
    for (int corner = 0; corner < 3; ++corner) {
      const int v = run.faces[face][corner];
      if (run.bothUnits) {
        gfx::texCoord(0, run.texCoords[v][0], run.texCoords[v][1]);
        gfx::texCoord(1, run.texCoords[v][0], run.texCoords[v][1]);
      } else {
        gfx::texCoord(run.texCoords[v][0], run.texCoords[v][1]);
      }
      gfx::normal(run.normals[v].x, run.normals[v].y, run.normals[v].z);
      Vector3 p = run.positions[v];
      if (run.morphPositions) {
        const float keep = 1 - run.morphWeight;
        const Vector3 &b = run.morphPositions[v];
        p = {keep * p.x + run.morphWeight * b.x, keep * p.y + run.morphWeight * b.y,
             keep * p.z + run.morphWeight * b.z};
      }
      gfx::vertex(p.x, p.y, p.z);
    }
  gfx::end();
}

// How the run is drawn: under the program (0: the fixed pipeline), with a
// texture on unit 0 or none.
struct Way {
  gfx::Program program;
  uint32_t texture;
};

// A fresh target: the run drawn one way or the other, then a triangle of bare
// vertices, which takes the current normal and texture coordinates, those
// the run left; the pixels.
std::vector<uint8_t> draw(const Way &way, const gfx::MeshRun &run, bool whole) {
  startTestTarget(kWidth, kHeight, false);
  gfx::texCoord(1, 0.5f, 0.125f);
  gfx::colour(200, 150, 100);
  gfx::useProgram(way.program);
  gfx::bindTexture(way.texture);
  gfx::setEnabled(gfx::Capability::Texture2D, way.texture != 0);
  if (whole)
    gfx::meshRun(run);
  else
    sendCorners(run);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::begin(gfx::Primitive::Triangles);
  gfx::vertex(-1, 0.8f, 0);
  gfx::vertex(1, 0.8f, 0);
  gfx::vertex(0, 1, 0);
  gfx::end();
  gfx::disable(gfx::Capability::Blend);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::useProgram(0);
  std::vector<uint8_t> pixels(kWidth * kHeight * 4);
  gfx::readPixels({0, 0, kWidth, kHeight}, pixels.data());
  gfx::bindRenderTarget(0);
  return pixels;
}

}  // namespace

TEST(MeshRun, DrawsAsItsCornersSentOneByOneAndFollowsAChangedCorner) {
  requireGlContext();
  const gfx::Program program = gfx::buildProgram(kVertex, kFragment).program;
  ASSERT_NE(program, 0u);
  // Four texels of four colours.
  const uint8_t texels[12] = {250, 20, 20, 20, 250, 20, 20, 20, 250, 250, 250, 20};
  gfx::TextureImage image;
  image.width = image.height = 2;
  image.pixels = texels;
  image.filter = gfx::Filter::Nearest;
  const uint32_t texture = gfx::newTextureName();
  gfx::uploadTexture(texture, image);
  struct Case {
    const char *what;
    Way way;
    bool morphs;
  };
  const Case cases[] = {
      {"under a program of the show", {program, 0}, false},
      {"fixed pipeline, untextured", {0, 0}, false},
      {"fixed pipeline, textured", {0, texture}, false},
      {"fixed pipeline, textured, a morph", {0, texture}, true},
  };
  for (const Case &c : cases)
    for (bool bothUnits : {false, true}) {
      const std::string what = std::string(c.what) + (bothUnits ? ", both units" : ", unit 0");
      Fixture mesh;
      const gfx::MeshRun run = mesh.run(bothUnits, c.morphs);
      const std::vector<uint8_t> first = draw(c.way, run, true);
      EXPECT_EQ(first, draw(c.way, run, false)) << what;
      // Drawn again unchanged, then with a corner moved and a normal turned.
      EXPECT_EQ(draw(c.way, run, true), first) << what;
      mesh.positions[2] = {0.1f, 0.2f, 0};
      mesh.morphPositions[3] = {0.2f, 0.1f, 0};
      mesh.normals[3] = {0, 0, -1};
      const std::vector<uint8_t> moved = draw(c.way, run, true);
      EXPECT_NE(moved, first) << what;
      EXPECT_EQ(moved, draw(c.way, run, false)) << what;
    }
}
