// The render layer's state for one GL context, in one struct owned by the
// drawing interface's context beside its back end: the picture's size, the
// camera, the billboard basis, the texture bind cache, the shader slots and
// the readout's texture. gfx::setup starts it anew with each context, so a
// new context never inherits names or programs of the one before. Internal to
// the render layer: other layers read it through the modules' accessors.
#pragma once

#include <string>

#include "render/billboards.h"
#include "render/camera.h"
#include "render/font_atlas.h"
#include "render/shaders.h"
#include "render/texture_binding.h"

struct ReadoutTexture {
  bool prepared = false;
  bool usable = false;
  FontAtlas atlas;
  uint32_t name = 0;
};

struct RenderContext {
  int screenWidth = 800;
  int screenHeight = 600;
  Camera camera;
  BillboardBasis billboards;
  TextureBindCache binding;
  ShaderProgramSlot shaderSlots[kShaderSlotCount];
  std::string shaderLoadProblem;
  ReadoutTexture readout;
};

// The state of the current context (a default one before gfx::setup).
RenderContext &renderContext();
