// The recording back end: takes every operation of the drawing interface,
// draws nothing and needs no GL context. It writes each call down (its name
// and arguments) and keeps the state the fixed pipeline would keep for it
// (the matrix stacks, switches, blending, texture units, the current colour,
// texture coordinates and normal, program), so that a test can ask what a
// scene left for the next without GL. It also keeps each primitive as drawn:
// its kind, its vertices with the attributes current at each, and the
// pipeline state and matrices in force at its begin, so that a test can ask
// what a scene draws and in which order, and hold the scenes to the same
// calls whichever real back end draws them. Calls GL would reject (a pop of
// a stack's last entry, a push past its depth, a state change or a nested
// begin between begin and end, an end without a begin) are counted as
// misuses, GL's errors; a vertex outside begin and end draws nothing, as in
// GL. Internal to the render layer and its tests. Needs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/gfx.h"
#include "render/gfx_matrix.h"

namespace gfx {

// The state the fixed pipeline keeps but the matrices: what pushAllState
// saves, and what a primitive is drawn with.
struct PipelineState {
  static constexpr int kUnits = 2;
  bool blend = false, depthTest = false, cullFace = false, scissorTest = false;
  bool texture2D[kUnits] = {false, false};
  TextureEnv env[kUnits] = {TextureEnv::Modulate, TextureEnv::Modulate};
  uint32_t bound[kUnits] = {0, 0};
  int activeUnit = 0;
  // Blending (one, zero) until a blendFunc: the interface has no factor zero.
  bool blendFuncSet = false;
  BlendFactor blendSource = BlendFactor::One, blendDestination = BlendFactor::One;
  bool depthWrite = true;
  Winding front = Winding::CounterClockwise;
  Shading shading = Shading::Smooth;
  // The current vertex attributes.
  float colour[4] = {1, 1, 1, 1};
  float texCoord[kUnits][2] = {{0, 0}, {0, 0}};
  float normal[3] = {0, 0, 1};
  Program program = 0;
  uint32_t target = 0;
  Rect viewport, scissorBox;
  float clearColour[4] = {0, 0, 0, 0};

  bool enabled(Capability capability) const;
};

// What the recording back end keeps, as the fixed pipeline keeps it.
struct RecordedState : PipelineState {
  MatrixStack mode = MatrixStack::Modelview;
  // Modelview, projection, then each unit's texture matrix, top last.
  std::vector<Matrix4> stacks[2 + kUnits] = {{{}}, {{}}, {{}}, {{}}};

  // The stack of `which` (the active unit's for Texture).
  const std::vector<Matrix4> &stack(MatrixStack which) const;
};

// A vertex as sent: its position (z = 0 for a two-value vertex) and the
// attributes current when it was sent.
struct RecordedVertex {
  float position[3];
  float colour[4];
  float texCoord[PipelineState::kUnits][2];
  float normal[3];
};

// A primitive as drawn, from its begin to its end (or to the end of the
// record when it has none).
struct RecordedPrimitive {
  Primitive kind = Primitive::Triangles;
  size_t call = 0;      // its begin's index in Recording::calls
  PipelineState state;  // in force at its begin
  Matrix4 modelview, projection, texture[PipelineState::kUnits];
  std::vector<RecordedVertex> vertices;
};

// The recording back end's record: every call as "name(arguments)", every
// primitive in the order begun, and the misuses among the calls. A test may
// empty it (`*gfx::recording() = {}`) to look at what follows only.
struct Recording {
  std::vector<std::string> calls;
  std::vector<RecordedPrimitive> primitives;
  int misuses = 0;
};

// The recording back end of the current drawing context; null when another
// back end (or none) is set up.
const RecordedState *recordedState();
Recording *recording();

}  // namespace gfx
