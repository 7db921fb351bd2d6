// The modern back end's recorder, without GL: call sequences and the draw
// commands they make (how many, in which order, and the index lists that fold
// the quads), and when it asks for what it gathered to be drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "render/gfx_draw_recorder.h"

namespace {

using gfx::DrawKey;
using gfx::DrawRecorder;
using gfx::Primitive;

DrawKey key(bool lines, uint32_t texture = 0) {
  DrawKey k;
  k.lines = lines;
  if (texture) {
    k.modes.first = gfx::UnitMode::Modulate;
    k.used[0] = true;
    k.bound[0] = texture;
  }
  return k;
}

// The key under additive blending without a depth test, where draws commute.
DrawKey additive(DrawKey k) {
  k.raster.blend = k.raster.factorsSet = true;
  k.raster.source = k.raster.destination = gfx::BlendFactor::One;
  return k;
}

// Drives a recorder as the back end does, submitting when it asks: the
// commands of every submission, in order.
struct Driver {
  DrawRecorder recorder;
  std::vector<DrawKey> commands;
  int submissions = 0;
  void submit() {
    if (recorder.indexCount() == 0) return;
    ++submissions;
    for (size_t i = 0; i < recorder.count(); ++i)
      if (!recorder.lists()[i].indices.empty()) commands.push_back(recorder.lists()[i].key);
  }
  // One primitive of `n` vertices; `outsideAt` is the vertex outside the
  // view volume (beyond its right plane), if any; `allOutside`, the planes
  // every vertex is outside of.
  void primitive(Primitive p, const DrawKey &k, int n, int outsideAt = -1, uint8_t allOutside = 0) {
    recorder.begin(p, k);
    for (int i = 0; i < n; ++i) {
      recorder.newVertex();
      if (recorder.vertexDone(allOutside | (i == outsideAt ? 1 : 0))) {
        submit();
        recorder.restart();
      }
    }
    recorder.end();
  }
  // One primitive whose vertices are outside the planes of `outcodes`.
  void primitive(Primitive p, const DrawKey &k, std::initializer_list<uint8_t> outcodes) {
    recorder.begin(p, k);
    for (uint8_t outcode : outcodes) {
      recorder.newVertex();
      recorder.vertexDone(outcode);
    }
    recorder.end();
  }
  void flush() {
    recorder.endQuadRun();
    submit();
    recorder.clear();
  }
};

TEST(DrawRecorder, CallSequencesAndTheCommandsTheyMake) {
  struct Case {
    const char *what;
    void (*calls)(Driver &);
    size_t commands;
    int submissions;
  };
  const Case cases[] = {
      {"150 additive cubes (faces, edges, tether each), in any order: two commands a submission",
       [](Driver &r) {
         for (int c = 0; c < 150; ++c) {
           r.primitive(Primitive::Quads, additive(key(false)), 24);
           r.primitive(Primitive::Lines, additive(key(true)), 24);
           r.primitive(Primitive::Lines, additive(key(true)), 2);
         }
       },
       4, 2},
      {"150 quads, lines and textured triangles where order matters: a command each, and the lines under way "
       "at the 4096th vertex go on in a second",
       [](Driver &r) {
         for (int c = 0; c < 150; ++c) {
           r.primitive(Primitive::Quads, key(false), 24);
           r.primitive(Primitive::Lines, key(true), 24);
           r.primitive(Primitive::Triangles, key(false, 5), 3);
         }
       },
       451, 2},
      {"a switch turned off and on with nothing drawn between: the same command",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false, 7), 4);
         r.primitive(Primitive::Quads, key(false, 7), 4);
       },
       1, 1},
      {"16 sheet layers, a texture each: 16 commands, one submission",
       [](Driver &r) {
         for (uint32_t layer = 1; layer <= 16; ++layer) r.primitive(Primitive::Quads, key(false, layer), 4);
       },
       16, 1},
      {"A, B, A in any order: A joins its earlier command",
       [](Driver &r) {
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
         r.primitive(Primitive::Triangles, additive(key(false, 2)), 3);
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
       },
       2, 1},
      {"A, B, A where order matters: three commands",
       [](Driver &r) {
         r.primitive(Primitive::Triangles, key(false, 1), 3);
         r.primitive(Primitive::Triangles, key(false, 2), 3);
         r.primitive(Primitive::Triangles, key(false, 1), 3);
       },
       3, 1},
      {"blending changed between two primitives: a command each, one submission",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false, 7), 4);
         r.primitive(Primitive::Quads, additive(key(false, 7)), 4);
       },
       2, 1},
      {"additive A, additive B under the scissor test, A: draws commute, A joins its earlier command",
       [](Driver &r) {
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
         DrawKey scissored = additive(key(false, 2));
         scissored.raster.scissorTest = true;
         r.primitive(Primitive::Triangles, scissored, 3);
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
       },
       2, 1},
      {"additive A, A under the depth test, additive A: nothing commutes with the middle, three commands",
       [](Driver &r) {
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
         DrawKey tested = additive(key(false, 1));
         tested.raster.depthTest = true;
         r.primitive(Primitive::Triangles, tested, 3);
         r.primitive(Primitive::Triangles, additive(key(false, 1)), 3);
       },
       3, 1},
      {"additive under a program of the show, snapshots 1, 1, 2, 1: in order, a command a change",
       [](Driver &r) {
         for (uint32_t snapshot : {1, 1, 2, 1}) {
           DrawKey k = additive(key(false));
           k.programState = snapshot;
           r.primitive(Primitive::Triangles, k, 3);
         }
       },
       3, 1},
      {"64,000 vertices in one begin and end: a submission every 4096",
       [](Driver &r) { r.primitive(Primitive::Triangles, key(false), 64002); }, 16, 16},
      {"nothing but an unfinished primitive: no command",
       [](Driver &r) { r.primitive(Primitive::Triangles, key(false), 2); }, 0, 0},
  };
  for (const Case &c : cases) {
    Driver r;
    c.calls(r);
    r.flush();
    EXPECT_EQ(r.commands.size(), c.commands) << c.what;
    EXPECT_EQ(r.submissions, c.submissions) << c.what;
  }
  // The layers are drawn in the order they were laid.
  Driver layers;
  cases[3].calls(layers);
  layers.flush();
  for (size_t i = 0; i < layers.commands.size(); ++i) EXPECT_EQ(layers.commands[i].bound[0], i + 1);
}

// The indices of one submission's commands.
std::vector<std::vector<uint32_t>> indicesOf(const DrawRecorder &r) {
  std::vector<std::vector<uint32_t>> lists;
  for (size_t i = 0; i < r.count(); ++i) lists.push_back(r.lists()[i].indices);
  return lists;
}

TEST(DrawRecorder, QuadsFoldAsTheFixedPipelineFoldsThem) {
  using Lists = std::vector<std::vector<uint32_t>>;
  struct Case {
    const char *what;
    void (*calls)(Driver &);
    Lists indices;
  };
  const Case cases[] = {
      {"a quad in the view volume",
       [](Driver &r) { r.primitive(Primitive::Quads, key(false), 4); },
       {{0, 1, 2, 0, 2, 3}}},
      {"a quad through the clipper",
       [](Driver &r) { r.primitive(Primitive::Quads, key(false), 4, 2); },
       {{0, 1, 3, 1, 2, 3}}},
      {"two quads in one run, the second through the clipper: both are",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false), 4);
         r.primitive(Primitive::Quads, key(false), 4, 1);
       },
       {{0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}}},
      {"the run ended between them: each its own way",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false), 4);
         r.recorder.endQuadRun();
         r.primitive(Primitive::Quads, key(false), 4, 1);
       },
       {{0, 1, 2, 0, 2, 3, 4, 5, 7, 5, 6, 7}}},
      {"a triangle between them ends the run as well",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false), 4);
         r.primitive(Primitive::Triangles, key(false), 3);
         r.primitive(Primitive::Quads, key(false), 4, 0);
       },
       {{0, 1, 2, 0, 2, 3, 4, 5, 6, 7, 8, 10, 8, 9, 10}}},
      {"a quad beyond one plane between two in the view volume: it has no vertices or indices, and the run "
       "goes through the clipper",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false), 4);
         r.primitive(Primitive::Quads, key(false), 4, -1, 4);
         r.primitive(Primitive::Quads, key(false), 4);
       },
       {{0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}}},
      {"triangles and lines beyond one plane draw nothing; beyond a plane each, they may cross the volume",
       [](Driver &r) {
         r.primitive(Primitive::Triangles, key(false), 6, -1, 16);
         r.primitive(Primitive::Triangles, key(false), {1, 2, 4 | 8});
         r.primitive(Primitive::Lines, key(true), 2, -1, 8);
         r.primitive(Primitive::Lines, key(true), {1 | 4, 2 | 4});
         r.primitive(Primitive::Lines, key(true), {1 | 4, 2 | 8});
       },
       {{0, 1, 2}, {3, 4}}},
      {"an unfinished quad and triangle are dropped",
       [](Driver &r) {
         r.primitive(Primitive::Quads, key(false), 6);
         r.primitive(Primitive::Triangles, key(false), 4);
       },
       {{0, 1, 2, 0, 2, 3, 4, 5, 6}}},
  };
  for (const Case &c : cases) {
    Driver r;
    c.calls(r);
    r.recorder.endQuadRun();
    EXPECT_EQ(indicesOf(r.recorder), c.indices) << c.what;
  }
}

// 4100 vertices of quads in one begin and end, vertex i outside the planes
// of outcodeAt(i); when the recorder asks for a submission (at vertex i),
// atSubmit(i) checks what it gathered. How many times it asked.
template <typename Outcode, typename AtSubmit>
int longQuadRun(Driver &r, Outcode outcodeAt, AtSubmit atSubmit) {
  r.recorder.begin(Primitive::Quads, key(false));
  int asked = 0;
  for (int i = 0; i < 4100; ++i) {
    r.recorder.newVertex();
    if (r.recorder.vertexDone(outcodeAt(i))) {
      ++asked;
      atSubmit(i);
      r.recorder.restart();
    }
  }
  r.recorder.end();
  r.recorder.endQuadRun();
  return asked;
}

TEST(DrawRecorder, ALongRunOfQuadsIsDrawnInSegmentsOf4096) {
  Driver r;
  const int asked = longQuadRun(
      r, [](int i) -> uint8_t { return i == 10; },
      [&](int) {
        // The first segment went through the clipper; the second starts anew.
        EXPECT_EQ(r.recorder.indexCount(), 4096u / 4 * 6);
        EXPECT_EQ(r.recorder.lists()[0].indices[2], 3u);
      });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.recorder.vertexCount(), 4u);
  EXPECT_EQ(indicesOf(r.recorder), (std::vector<std::vector<uint32_t>>{{0, 1, 2, 0, 2, 3}}));
}

TEST(DrawRecorder, QuadsThatDrawNothingStillCountInTheirSegment) {
  // Every other quad is beyond the near plane: the segment ends at the
  // 4096th vertex sent, with half of them kept.
  Driver r;
  const int asked = longQuadRun(
      r, [](int i) -> uint8_t { return i / 4 % 2 ? 32 : 0; },
      [&](int i) {
        EXPECT_EQ(i, 4095);
        EXPECT_EQ(r.recorder.vertexCount(), 2048u);
        EXPECT_EQ(r.recorder.indexCount(), 2048u / 4 * 6);
      });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.recorder.vertexCount(), 4u);
}

TEST(DrawRecorder, AVertexCarriesWhatItsCommandReads) {
  // Untextured, one unit, untextured again, two units, a program of the show.
  Driver r;
  DrawKey twoUnits = key(false, 4);
  twoUnits.modes.second = gfx::UnitMode::Add;
  twoUnits.used[1] = true;
  twoUnits.bound[1] = 5;
  DrawKey shaded = key(false);
  shaded.programState = 1;
  for (const DrawKey &k : {key(false), key(false, 3), key(false), twoUnits, shaded})
    r.primitive(Primitive::Triangles, k, 3);
  r.recorder.endQuadRun();
  // Untextured, unit 0's coordinates, both units', everything.
  const size_t vertices[gfx::kLayouts] = {6, 3, 3, 3};
  for (int l = 0; l < gfx::kLayouts; ++l) EXPECT_EQ(r.recorder.stream(l).count, vertices[l]) << l;
  const int layouts[] = {0, 1, 0, 2, 3};
  for (size_t i = 0; i < r.recorder.count(); ++i)
    EXPECT_EQ(r.recorder.lists()[i].key.layout(), layouts[i]) << i;
  // Each command counts its vertices in its own layout's stream.
  EXPECT_EQ(indicesOf(r.recorder),
            (std::vector<std::vector<uint32_t>>{{0, 1, 2}, {0, 1, 2}, {3, 4, 5}, {0, 1, 2}, {0, 1, 2}}));
  EXPECT_EQ(r.recorder.vertexCount(), 15u);
}

}  // namespace
