// The modern back end's recorder (render/gfx_draw_recorder.h).
#include "render/gfx_draw_recorder.h"

namespace gfx {
namespace {

// Gathers vertices into per-layout streams and builds the index lists that draw them. begin picks
// the list and layout, vertexDone takes each vertex written through newVertex, and end discards an
// unfinished primitive. Lines and triangles get indices on completion, but quads only when their
// segment closes, so endQuadRun must come before the lists are submitted.
int verticesPer(Primitive p) { return p == Primitive::Quads ? 4 : p == Primitive::Triangles ? 3 : 2; }

}  // namespace

void DrawRecorder::begin(Primitive primitive, const DrawKey &key) {
  if (inside_) return;
  const bool sameList = used_ > 0 && lists_[current_].key == key;
  // A run of quads ends with its kind, as with its key.
  if (primitive != Primitive::Quads || !sameList) endQuadRun();
  // Closing a quad run writes through current_ and layout_, so both may change only after it.
  if (!sameList) selectList(key);
  layout_ = key.layout();
  if (primitive == Primitive::Quads && !quadRun_) {
    quadRun_ = true;
    segmentStart_ = here();
    segmentVertices_ = 0;
    segmentClipped_ = false;
  }
  primitive_ = primitive;
  pending_ = 0;
  pendingOutside_ = 0xff;
  inside_ = true;
}

void DrawRecorder::selectList(const DrawKey &key) {
  const bool orderFree = key.orderFree();
  // With an ordered list 0 and additive lists 1 and 2, orderFreeFrom_ is 1: a key matching list 1
  // rejoins it, and list 0 is never searched.
  if (orderFree)
    for (size_t i = used_; i > orderFreeFrom_; --i)
      if (lists_[i - 1].key == key) {
        current_ = i - 1;
        return;
      }
  if (used_ == lists_.size()) lists_.emplace_back();
  current_ = used_++;
  lists_[current_].key = key;
  if (!orderFree) orderFreeFrom_ = used_;
}

void DrawRecorder::end() {
  if (!inside_) return;
  inside_ = false;
  dropPending();
  if (primitive_ == Primitive::Quads) segmentVertices_ -= static_cast<size_t>(pending_);
}

void DrawRecorder::dropPending() {
  streams_[layout_].count -= static_cast<size_t>(pending_);
  vertexCount_ -= static_cast<size_t>(pending_);
}

bool DrawRecorder::vertexDone(uint8_t outcode) {
  const int per = verticesPer(primitive_);
  ++pending_;
  // Outcodes 1, 3 and 1 leave 1, so the triangle is dropped; 1, 2 and 0 leave 0, so it stays.
  pendingOutside_ &= outcode;
  const bool quads = primitive_ == Primitive::Quads;
  if (quads) {
    ++segmentVertices_;
    if (outcode) segmentClipped_ = true;
  }
  if (pending_ < per) return false;
  const bool drawsNothing = pendingOutside_ != 0;
  if (drawsNothing) dropPending();
  pending_ = 0;
  pendingOutside_ = 0xff;
  if (quads) {
    // Culled quads count too, and 4096 is a multiple of four, so the count meets it exactly.
    if (segmentVertices_ != kSegment) return false;
    closeQuadSegment(here());
    return true;
  }
  if (drawsNothing) return false;
  const auto first = static_cast<uint32_t>(here() - static_cast<size_t>(per));
  for (int i = 0; i < per; ++i) indices().push_back(first + static_cast<uint32_t>(i));
  return vertexCount() >= kSegment;
}

void DrawRecorder::endQuadRun() {
  if (quadRun_) closeQuadSegment(here());
  quadRun_ = false;
}

void DrawRecorder::closeQuadSegment(size_t end) {
  static const uint32_t kThroughClipper[6] = {0, 1, 3, 1, 2, 3};
  static const uint32_t kDirect[6] = {0, 1, 2, 0, 2, 3};
  const uint32_t *split = segmentClipped_ ? kThroughClipper : kDirect;
  for (size_t first = segmentStart_; first + 4 <= end; first += 4)
    for (int i = 0; i < 6; ++i) indices().push_back(static_cast<uint32_t>(first) + split[i]);
  segmentStart_ = end;
  segmentVertices_ = 0;
  segmentClipped_ = false;
}

void DrawRecorder::clearStreams() {
  for (VertexStream &stream : streams_) stream.count = 0;
  vertexCount_ = 0;
}

size_t DrawRecorder::indexCount() const {
  size_t total = 0;
  for (size_t i = 0; i < used_; ++i) total += lists_[i].indices.size();
  return total;
}

void DrawRecorder::clear() {
  clearStreams();
  for (size_t i = 0; i < used_; ++i) lists_[i].indices.clear();
  used_ = orderFreeFrom_ = 0;
  // With the start at 0 and the streams empty, a quad run still open closes later without adding
  // an index.
  segmentStart_ = segmentVertices_ = 0;
}

void DrawRecorder::restart() {
  const DrawKey under = lists_[current_].key;
  for (size_t i = 0; i < used_; ++i) lists_[i].indices.clear();
  clearStreams();
  segmentStart_ = 0;
  lists_[0].key = under;
  current_ = 0;
  used_ = 1;
  // At 0, later order-free primitives can still join list 0; at 1, it is closed to them.
  orderFreeFrom_ = under.orderFree() ? 0 : 1;
}

}  // namespace gfx
