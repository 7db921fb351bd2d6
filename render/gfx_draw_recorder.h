// The modern back end's recorder: turns the primitives begun and ended
// through the drawing interface into draw commands over one vertex stream
// and one index stream, for the GL submitter (render/gfx_modern.cpp) to hand
// over in one vertex and one index upload. Pure: no GL. Needs nothing.
//
// The rules, all here:
//   - A vertex carries only what its command reads (kLayoutFloats), in one
//     stream for each such layout; the indices of a command count in its
//     layout's stream.
//   - A command is one index list and all that its draw needs: a kind of
//     primitive (lines or triangles), the switches and blending, the fixed
//     program's unit modes or the show's program with a snapshot of its
//     uniforms and matrices, and the texture bound on each unit it reads. A
//     primitive whose key is the current list's joins it; any other begins
//     a list after the last, drawn in that order. A change of state is thus
//     a new command, never a draw, and a state turned off and on again with
//     nothing drawn between makes none.
//   - Where the order of draws cannot change the picture (additive blending,
//     no depth test, the fixed program: each channel is a sum that
//     saturates), a primitive joins the last list of its key among the run
//     of such lists at the end.
//   - Quads fold into two triangles each as Mesa's fixed pipeline folds
//     them: a run of quads with nothing between them that ends the fixed
//     pipeline's draw is taken in segments of 4096 vertices; a segment with a
//     vertex outside the view volume goes through the clipper, which makes
//     (0, 1, 3) and (1, 2, 3), any other segment (0, 1, 2) and (0, 2, 3).
//     What ends a run: a primitive of another kind or key, and whatever the
//     caller says ends the fixed pipeline's draw with endQuadRun (a texture
//     bind, a switch, blending, a matrix, unit, program or uniform change).
//   - The gathered commands are drawn at the end of a quad segment, and past
//     4096 vertices at the end of a primitive, inside a long begin and end
//     too (vertex() says when), so the vertices reach the driver while still
//     in the cache; and at the caller's sync points (a clear, a read-back,
//     a texture upload, a target, the viewport, the end of the frame).
//   - A triangle, line or quad whose vertices are all outside one plane of
//     the view volume draws nothing: its vertices leave the stream and it
//     has no indices, so the driver never fetches, shades or clips them. It
//     still counts in its quad segment and still sends the segment through
//     the clipper, as it does in the fixed pipeline's draw.
//   - The vertices of an unfinished primitive are dropped at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "render/gfx.h"

namespace gfx {

constexpr int kDrawUnits = 2;

// A vertex is floats in this order: clip-space position (or object space
// under a program of the show), colour, s, t, q of unit 0, of unit 1, and
// the normal. It carries only the prefix its command reads: position and
// colour without a texture, unit 0's coordinates where only it is read,
// both units' where unit 1 is, and everything under a program of the show.
// Each such layout has a vertex stream of its own.
constexpr int kPositionAt = 0, kColourAt = 4, kTexCoordsAt[kDrawUnits] = {8, 11}, kNormalAt = 14;
constexpr int kLayouts = 4;
constexpr int kLayoutFloats[kLayouts] = {8, 11, 14, 17};

// One layout's vertices: the first `count` of `storage`, which keeps its
// size from one submission to the next.
struct VertexStream {
  std::vector<float> storage;
  size_t count = 0;
};

// How a unit takes part in the fixed pipeline's colour.
enum class UnitMode { Off, Modulate, Add };
using FixedModes = std::pair<UnitMode, UnitMode>;

// The switches and blending that GL applies to a draw as a whole. Blending
// is (one, zero) until factors are set: the interface has no factor zero.
struct RasterState {
  bool blend = false, depthTest = false, cullFace = false, scissorTest = false;
  bool factorsSet = false;
  BlendFactor source = BlendFactor::One, destination = BlendFactor::One;
  bool depthWrite = true;
  Winding front = Winding::CounterClockwise;
  bool operator==(const RasterState &o) const {
    return blend == o.blend && depthTest == o.depthTest && cullFace == o.cullFace &&
           scissorTest == o.scissorTest && factorsSet == o.factorsSet && source == o.source &&
           destination == o.destination && depthWrite == o.depthWrite && front == o.front;
  }
  bool operator!=(const RasterState &o) const { return !(*this == o); }
  // Blending (one, one) with no depth test: draws under it commute.
  bool additive() const {
    return blend && !depthTest && factorsSet && source == BlendFactor::One && destination == BlendFactor::One;
  }
};

// What a command draws with.
struct DrawKey {
  bool lines = false;  // lines, or triangles (quads folded)
  RasterState raster;
  FixedModes modes{UnitMode::Off, UnitMode::Off};
  // The caller's snapshot of the show's program, its uniforms and matrices
  // (1 and up); 0: the fixed program of `modes`.
  uint32_t programState = 0;
  // The units it reads and their textures; 0 on a unit it does not read.
  bool used[kDrawUnits] = {false, false};
  uint32_t bound[kDrawUnits] = {0, 0};
  bool operator==(const DrawKey &o) const {
    return lines == o.lines && raster == o.raster && modes == o.modes && programState == o.programState &&
           used[0] == o.used[0] && used[1] == o.used[1] && bound[0] == o.bound[0] && bound[1] == o.bound[1];
  }
  // Whether its draws may go in any order among others of the kind.
  bool orderFree() const { return programState == 0 && raster.additive(); }
  // The layout of its vertices (kLayoutFloats).
  int layout() const { return programState ? 3 : used[1] ? 2 : used[0] ? 1 : 0; }
};

struct DrawList {
  DrawKey key;
  std::vector<uint32_t> indices;
};

// The planes of the view volume a clip-space position is outside of, a bit
// each, by the clipper's own comparisons; 0 inside (and for NaN).
inline uint8_t clipOutcode(const float p[4]) {
  return static_cast<uint8_t>((-p[0] + p[3] < 0) | (p[0] + p[3] < 0) << 1 | (-p[1] + p[3] < 0) << 2 |
                              (p[1] + p[3] < 0) << 3 | (-p[2] + p[3] < 0) << 4 | (p[2] + p[3] < 0) << 5);
}

class DrawRecorder {
 public:
  static constexpr size_t kSegment = 4096;

  // A primitive begins under `key`. Ignored inside begin and end.
  void begin(Primitive primitive, const DrawKey &key);
  void end();
  bool inside() const { return inside_; }
  Primitive primitive() const { return primitive_; }
  // A vertex of the primitive under way, kLayoutFloats[layout()] floats to
  // be filled in whole, in place (inside begin and end only), then taken
  // with vertexDone; `outcode`: the planes of the view volume its clip
  // position is outside of (clipOutcode). True when what is gathered is to
  // be drawn now: the caller submits it and calls restart().
  float *newVertex() {
    VertexStream &stream = streams_[layout_];
    const auto floats = static_cast<size_t>(kLayoutFloats[layout_]);
    const size_t at = stream.count * floats;
    if (at + floats > stream.storage.size()) stream.storage.resize(2 * (at + floats));
    ++stream.count;
    ++vertexCount_;
    return stream.storage.data() + at;
  }
  // The layout of the primitive under way.
  int layout() const { return layout_; }
  bool vertexDone(uint8_t outcode);
  // Something that ends the fixed pipeline's draw (a bind, a switch, a
  // matrix, unit, program or uniform change): the run of quads under way
  // ends.
  void endQuadRun();

  // The vertices of a layout, and how many there are in all.
  const VertexStream &stream(int layout) const { return streams_[layout]; }
  size_t vertexCount() const { return vertexCount_; }
  // The commands gathered, in drawing order; lists beyond count() are spare.
  const std::vector<DrawList> &lists() const { return lists_; }
  size_t count() const { return used_; }
  size_t indexCount() const;
  // Everything gathered is gone, after a sync point. Outside begin and end.
  void clear();
  // After a draw inside a primitive (vertex() answered true): the primitive
  // under way goes on in a first list of its key.
  void restart();

 private:
  std::vector<uint32_t> &indices() { return lists_[current_].indices; }
  // The list a primitive of `key` goes into, other than the current one.
  void selectList(const DrawKey &key);
  void closeQuadSegment(size_t end);
  // The vertices of the triangle, line or quad under way leave the stream.
  void dropPending();
  // The vertices of the current layout's stream.
  size_t here() const { return streams_[layout_].count; }
  void clearStreams();

  VertexStream streams_[kLayouts];
  size_t vertexCount_ = 0;
  int layout_ = 0;
  std::vector<DrawList> lists_;
  size_t used_ = 0, current_ = 0;
  // Where the run of order-free lists at the end begins.
  size_t orderFreeFrom_ = 0;
  Primitive primitive_ = Primitive::Triangles;
  bool inside_ = false;
  // The vertices of the triangle, line or quad under way, and the planes
  // all of them are outside of.
  int pending_ = 0;
  uint8_t pendingOutside_ = 0xff;
  // The run of quads under way: the segment being gathered (from where in
  // its stream, and how many vertices it has had, those dropped too), and
  // whether a vertex of it is outside the view volume.
  bool quadRun_ = false;
  size_t segmentStart_ = 0, segmentVertices_ = 0;
  bool segmentClipped_ = false;
};

}  // namespace gfx
