// The part of the two back ends that is the same GL in both: the picture
// (viewport, scissor, clears, finishing and reading it), texture names and
// uploads, render targets, and the GL names of the interface's enums. Each
// operation hands over what is batched first (flush), so a back end that
// batches sees its vertices drawn before the GL call. Internal to the render
// layer.
#pragma once

#include "platform/gl.h"

#include <vector>

#include "render/gfx_backend.h"

namespace gfx {

GLenum glCapability(Capability capability);
GLenum glBlendFactor(BlendFactor factor);
GLenum glMatrixStack(MatrixStack stack);

class GlBackend : public BackendImpl {
 public:
  // `es`: the context is OpenGL ES (or WebGL), whose default framebuffer
  // names its colour buffer GL_BACK and which may lack clip control.
  explicit GlBackend(bool es) : es_(es) {}
  void scissor(int x, int y, int width, int height) override;
  void viewport(const Rect &rect) override;
  Rect currentViewport() override;
  void clearColour(float r, float g, float b, float a) override;
  void clear(bool colour, bool depth) override;
  void finish() override;
  void readPixels(const Rect &rect, uint8_t *rgba) override;
  uint32_t newTextureName() override;
  void magnifyLinear() override;
  bool hasRenderTargets() override;
  uint32_t renderTarget(uint32_t target, int width, int height, bool topRowFirst) override;
  void bindRenderTarget(uint32_t target) override;
  void blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) override;

 protected:
  bool es() const { return es_; }

 private:
  struct Target {
    uint32_t id = 0;
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int height = 0;
    bool topRowFirst = false;
  };
  const Target *findTarget(uint32_t target) const;
  bool topRowFirst(uint32_t target) const;
  int targetHeight(uint32_t target) const;
  int storedY(int y, int height) const;
  const bool es_;
  std::vector<Target> targets_;
  uint32_t boundTarget_ = 0;
};

}  // namespace gfx
