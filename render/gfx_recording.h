// The recording back end: takes every operation of the drawing interface,
// draws nothing and needs no GL context. It writes each call down (its name
// and arguments) and keeps the state the fixed pipeline would keep for it
// (the matrix stacks, switches, blending, texture units, colour, program),
// so that a test can ask what a scene left for the next without GL, and hold
// the scenes to the same calls whichever real back end draws them. Calls GL
// would reject (a pop of a stack's last entry, a push past its depth, a state
// change or a nested begin between begin and end, an end without a begin)
// are counted as misuses, GL's errors. Internal to the render layer and its
// tests. Needs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/gfx.h"
#include "render/gfx_matrix.h"

namespace gfx {

// What the recording back end keeps, as the fixed pipeline keeps it.
struct RecordedState {
  static constexpr int kUnits = 2;
  MatrixStack mode = MatrixStack::Modelview;
  // Modelview, projection, then each unit's texture matrix, top last.
  std::vector<Matrix4> stacks[2 + kUnits] = {{{}}, {{}}, {{}}, {{}}};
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
  float colour[4] = {1, 1, 1, 1};
  Program program = 0;
  uint32_t target = 0;
  Rect viewport, scissorBox;
  float clearColour[4] = {0, 0, 0, 0};

  bool enabled(Capability capability) const;
  // The stack of `which` (the active unit's for Texture).
  const std::vector<Matrix4> &stack(MatrixStack which) const;
};

// The recording back end's record: every call as "name(arguments)", and the
// misuses among them.
struct Recording {
  std::vector<std::string> calls;
  int misuses = 0;
};

// The recording back end of the current drawing context; null when another
// back end (or none) is set up.
const RecordedState *recordedState();
Recording *recording();

}  // namespace gfx
