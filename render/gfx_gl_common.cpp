// The GL that both back ends share.
#include "render/gfx_gl_common.h"

#include <algorithm>

namespace gfx {

GLenum glCapability(Capability capability) {
  switch (capability) {
    case Capability::Blend: return GL_BLEND;
    case Capability::DepthTest: return GL_DEPTH_TEST;
    case Capability::CullFace: return GL_CULL_FACE;
    case Capability::Texture2D: return GL_TEXTURE_2D;
    case Capability::ScissorTest: break;
  }
  return GL_SCISSOR_TEST;
}

GLenum glBlendFactor(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColour: return GL_SRC_COLOR;
    case BlendFactor::DstColour: return GL_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: break;
  }
  return GL_ONE_MINUS_SRC_ALPHA;
}

GLenum glMatrixStack(MatrixStack stack) {
  switch (stack) {
    case MatrixStack::Modelview: return GL_MODELVIEW;
    case MatrixStack::Projection: return GL_PROJECTION;
    case MatrixStack::Texture: break;
  }
  return GL_TEXTURE;
}

void GlBackend::scissor(int x, int y, int width, int height) {
  flush();
  glScissor(x, y, width, height);
}

void GlBackend::viewport(const Rect &rect) {
  flush();
  glViewport(rect.x, rect.y, rect.width, rect.height);
}

Rect GlBackend::currentViewport() {
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  return {v[0], v[1], v[2], v[3]};
}

void GlBackend::clearColour(float r, float g, float b, float a) {
  flush();
  glClearColor(r, g, b, a);
}

void GlBackend::clear(bool colour, bool depth) {
  flush();
  glClear((colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void GlBackend::finish() {
  flush();
  glFinish();
}

void GlBackend::readPixels(const Rect &rect, uint8_t *rgba) {
  flush();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(boundTarget_ ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

uint32_t GlBackend::newTextureName() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}

void GlBackend::magnifyLinear() {
  flush();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool GlBackend::hasRenderTargets() {
#ifdef __EMSCRIPTEN__
  return true;  // WebGL 2 has framebuffer objects, and no GLEW to ask
#else
  return GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
#endif
}

uint32_t GlBackend::renderTarget(uint32_t target, int width, int height) {
  flush();
  auto found =
      std::find_if(targets_.begin(), targets_.end(), [&](const Target &t) { return t.id == target; });
  if (found == targets_.end()) {
    Target t;
    glGenFramebuffers(1, &t.framebuffer);
    glGenRenderbuffers(1, &t.colour);
    glGenRenderbuffers(1, &t.depth);
    t.id = t.framebuffer;
    targets_.push_back(t);
    found = targets_.end() - 1;
  }
  const Target &t = *found;
  glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, boundTarget_);
  return complete ? t.id : 0;
}

void GlBackend::bindRenderTarget(uint32_t target) {
  flush();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  boundTarget_ = target;
}

void GlBackend::blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) {
  flush();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The bars beside a letterboxed picture are the window's own pixels.
  if (clearAround) glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, width, height, into.x, into.y, into.x + into.width, into.y + into.height,
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  boundTarget_ = 0;
}

void GlBackend::deleteRenderTarget(uint32_t target) {
  flush();
  auto found =
      std::find_if(targets_.begin(), targets_.end(), [&](const Target &t) { return t.id == target; });
  if (found == targets_.end()) return;
  if (boundTarget_ == target) bindRenderTarget(0);
  glDeleteRenderbuffers(1, &found->colour);
  glDeleteRenderbuffers(1, &found->depth);
  glDeleteFramebuffers(1, &found->framebuffer);
  targets_.erase(found);
}

}  // namespace gfx
