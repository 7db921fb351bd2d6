// Test support on no GL context: the recording back end set up once per test
// process, and what it recorded read as primitives, so that a test holds a
// scene or step to what it draws and in which order, whichever real back end
// draws it. Needs no display.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "render/gfx_recording.h"

// Sets up the recording back end (800 x 600) on first use and empties its
// record; the state it keeps carries over from test to test, as GL's would.
void startRecording();
// The primitives in the record (begun since startRecording, or since a test
// emptied it), in order.
const std::vector<gfx::RecordedPrimitive> &recordedPrimitives();
// A vertex of `p` through its model-view and projection, divided by w:
// -1..1 across the picture.
std::array<float, 3> deviceCoordinates(const gfx::RecordedPrimitive &p, const gfx::RecordedVertex &v);

// What the primitives in the record were drawn with, a line per run of
// primitives of one kind drawn with the same state, in order:
//   "<count> <kind>: <blending>, <depth>, <units>[, program <name>]"
// kind lines, triangles or quads; blending "opaque" or "blend <source>
// <destination>" (GL's names without GL_: ONE, SRC_COLOR, ...); depth
// "depth test" or "no depth test", with ", no depth write" when writes are
// off; units "untextured" or each textured unit as "unit <u> <texture>
// <modulate|add>", a texture by its registry name (or its number when it has
// none), 0 for none. The colour and the matrices are not part of it.
std::vector<std::string> drawnRuns();

// A scene and the runs (drawnRuns) it is to draw from a frame's start.
struct DrawOrderCase {
  const char *scene;
  std::function<void()> draw;
  std::vector<std::string> runs;
};
// Each case drawn after `startFrame`, with no call GL would reject and
// exactly its runs.
void expectDrawOrder(const std::vector<DrawOrderCase> &cases, const std::function<void()> &startFrame);
