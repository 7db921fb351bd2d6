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

// Rectangles are given from the bottom row up; in a target stored top row
// first they are stored mirrored. Mirroring twice gives the rectangle back.
int GlBackend::storedY(int y, int height) const {
  return topRowFirst(boundTarget_) ? targetHeight(boundTarget_) - y - height : y;
}

void GlBackend::scissor(int x, int y, int width, int height) {
  flush();
  glScissor(x, storedY(y, height), width, height);
}

void GlBackend::viewport(const Rect &rect) {
  flush();
  glViewport(rect.x, storedY(rect.y, rect.height), rect.width, rect.height);
}

Rect GlBackend::currentViewport() {
  GLint v[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, v);
  return {v[0], storedY(v[1], v[3]), v[2], v[3]};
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
  // A picture stored top row first reads from the rectangle's mirror.
  glReadPixels(rect.x, storedY(rect.y, rect.height), rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba);
  if (!topRowFirst(boundTarget_)) return;
  const size_t row = static_cast<size_t>(rect.width) * 4;
  for (int top = 0, bottom = rect.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rgba + row * static_cast<size_t>(top), rgba + row * static_cast<size_t>(top + 1),
                     rgba + row * static_cast<size_t>(bottom));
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

namespace {

// A target stores its rows top first through clip control: OpenGL 4.5 or
// its extension on the desktop, the EXT one on OpenGL ES; WebGL 2 has none,
// and no GLEW to ask.
bool hasClipControl(bool es) {
#ifdef __EMSCRIPTEN__
  (void)es;
  return false;
#else
  return es ? GLEW_EXT_clip_control : GLEW_VERSION_4_5 || GLEW_ARB_clip_control;
#endif
}

void setClipOrigin(bool es, bool topRowFirst) {
#ifdef __EMSCRIPTEN__
  (void)es;
  (void)topRowFirst;
#else
  if (es)
    glClipControlEXT(topRowFirst ? GL_UPPER_LEFT_EXT : GL_LOWER_LEFT_EXT, GL_NEGATIVE_ONE_TO_ONE_EXT);
  else
    glClipControl(topRowFirst ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
}

}  // namespace

bool GlBackend::hasRenderTargets() {
#ifdef __EMSCRIPTEN__
  return true;  // WebGL 2 has framebuffer objects, and no GLEW to ask
#else
  return GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object;
#endif
}

const GlBackend::Target *GlBackend::findTarget(uint32_t target) const {
  for (const Target &t : targets_)
    if (t.id == target) return &t;
  return nullptr;
}

bool GlBackend::topRowFirst(uint32_t target) const {
  const Target *t = findTarget(target);
  return t && t->topRowFirst;
}

int GlBackend::targetHeight(uint32_t target) const {
  const Target *t = findTarget(target);
  return t ? t->height : 0;
}

uint32_t GlBackend::renderTarget(uint32_t target, int width, int height, bool topRowFirst) {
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
  Target &t = *found;
  t.height = height;
  // Without clip control the rows are stored bottom first whatever was asked.
  t.topRowFirst = topRowFirst && hasClipControl(es_);
  // The window's own precision, so that a picture drawn here is the one the
  // window would hold: its depth bits (16 for the offscreen surface) decide
  // which of two close surfaces wins.
  GLint depthBits = 24, alphaBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depthBits);
  // The window's colour buffer is BACK_LEFT in OpenGL; WebGL 2 and OpenGL ES
  // name it BACK only.
#ifdef __EMSCRIPTEN__
  const GLenum windowColour = GL_BACK;
#else
  const GLenum windowColour = es_ ? GL_BACK : GL_BACK_LEFT;
#endif
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, windowColour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                        &alphaBits);
  glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width,
                        height);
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
  if (topRowFirst(target) != topRowFirst(boundTarget_)) setClipOrigin(es_, topRowFirst(target));
  boundTarget_ = target;
}

void GlBackend::blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) {
  flush();
  const bool mirrored = topRowFirst(target);
  if (topRowFirst(boundTarget_)) setClipOrigin(es_, false);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The bars beside a letterboxed picture are the window's own pixels.
  if (clearAround) glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, mirrored ? height : 0, width, mirrored ? 0 : height, into.x, into.y,
                    into.x + into.width, into.y + into.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  boundTarget_ = 0;
}

}  // namespace gfx
