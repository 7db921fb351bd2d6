// The offscreen context for GL tests and the read-backs of its state.
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/show_session.h"
#include "render/gfx.h"
#include "render/gfx_recording.h"

// Opens one graphics back end per test process and reads its drawing state back for tests. The
// helpers before namespace drawn query GL directly and so need a GL context. Those in drawn mostly
// look for the recording back end's record first and turn to GL when there is none, which lets one
// test run on either. requireGlContext has to succeed before the others are used, and
// startTestTarget then gives a test a known target and known matrices.
void requireGlContext() {
  static std::string error;
  // The lambda runs once per process, so a failed start is not tried again: each later call fails
  // too, with the text kept in error.
  static const bool opened = [] {
    ShowDescription context;
    context.startUp = false;
    // The tests read the fixed pipeline's state back from GL: legacy unless
    // VORLANTH_TEST_RENDERER names another.
    context.renderer = gfx::Backend::Legacy;
    const char *renderer = std::getenv("VORLANTH_TEST_RENDERER");
    // Recording is picked out before parseBackend because it goes straight to gfx::setup and
    // bypasses openShow.
    if (renderer && std::string(renderer) == "recording")
      return gfx::setup({gfx::Backend::Recording, context.width, context.height}, error);
    if (renderer && !gfx::parseBackend(renderer, context.renderer)) {
      error = std::string("VORLANTH_TEST_RENDERER names no renderer: ") + renderer;
      return false;
    }
    return openShow(context, error);
  }();
  ASSERT_TRUE(opened) << "no offscreen GL context: " << error;
}

GLint glInteger(GLenum name) {
  // GL leaves the output untouched when it rejects a name, so such a query yields 0.
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

bool glFlag(GLenum name) { return glIsEnabled(name) == GL_TRUE; }

std::array<GLfloat, 16> glMatrix(GLenum name) {
  // GL writes matrices column by column: a translation is found in m[12], m[13] and m[14].
  std::array<GLfloat, 16> m{};
  glGetFloatv(name, m.data());
  return m;
}

std::array<unsigned char, 4> readPixel(int x, int y) {
  std::array<unsigned char, 4> p{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

void startTestTarget(int width, int height, bool topRowFirst) {
  const uint32_t target = gfx::renderTarget(0, width, height, topRowFirst);
  EXPECT_NE(target, 0u);
  gfx::bindRenderTarget(target);
  // The reset has to come before the clear, since a scissor test still on would confine the clear
  // to its rectangle.
  gfx::resetCapabilities();
  gfx::viewport({0, 0, width, height});
  gfx::clearColour(0, 0, 0, 1);
  gfx::clear(true, true);
  // Modelview comes last so that it is the matrix mode the test starts in.
  for (gfx::MatrixStack stack : {gfx::MatrixStack::Projection, gfx::MatrixStack::Modelview}) {
    gfx::matrixMode(stack);
    gfx::loadIdentity();
  }
}

GLint boundTexture(GLenum unit) {
  // Here `unit` is GL's enum, such as GL_TEXTURE0_ARB, whereas the functions in drawn take an
  // index. GL answers the binding query for the active unit alone.
  glActiveTextureARB(unit);
  return glInteger(GL_TEXTURE_BINDING_2D);
}

GLint textureEnvMode(GLenum unit) {
  glActiveTextureARB(unit);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  return mode;
}

bool textureEnabled(GLenum unit) {
  glActiveTextureARB(unit);
  return glFlag(GL_TEXTURE_2D);
}

namespace drawn {
namespace {

// Null sends the callers below to their GL query.
const gfx::RecordedState *recorded() { return gfx::recordedState(); }

GLenum glFactor(gfx::BlendFactor factor) {
  switch (factor) {
    case gfx::BlendFactor::One: return GL_ONE;
    case gfx::BlendFactor::SrcColour: return GL_SRC_COLOR;
    case gfx::BlendFactor::DstColour: return GL_DST_COLOR;
    case gfx::BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    // The last enumerator leaves the switch for the final return, so each path returns a value
    // without a default label.
    case gfx::BlendFactor::OneMinusSrcAlpha: break;
  }
  return GL_ONE_MINUS_SRC_ALPHA;
}

GLenum glName(gfx::Capability capability) {
  switch (capability) {
    case gfx::Capability::Blend: return GL_BLEND;
    case gfx::Capability::DepthTest: return GL_DEPTH_TEST;
    case gfx::Capability::CullFace: return GL_CULL_FACE;
    case gfx::Capability::Texture2D: return GL_TEXTURE_2D;
    case gfx::Capability::ScissorTest: break;
  }
  return GL_SCISSOR_TEST;
}

// A read of `unit`'s GL state, the active unit put back after.
template <typename Read>
auto onUnit(int unit, Read read) {
  const GLint active = glInteger(GL_ACTIVE_TEXTURE_ARB);
  glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
  // Held in a variable so that the read is finished before the former unit becomes active again.
  const auto value = read();
  glActiveTextureARB(static_cast<GLenum>(active));
  return value;
}

}  // namespace

bool flag(gfx::Capability capability) {
  if (const gfx::RecordedState *r = recorded()) return r->enabled(capability);
  return glFlag(glName(capability));
}

int stackDepth(gfx::MatrixStack stack) {
  if (const gfx::RecordedState *r = recorded()) return static_cast<int>(r->stack(stack).size());
  // GL counts the current matrix too, so a stack with nothing pushed has depth 1.
  return glInteger(stack == gfx::MatrixStack::Modelview    ? GL_MODELVIEW_STACK_DEPTH
                   : stack == gfx::MatrixStack::Projection ? GL_PROJECTION_STACK_DEPTH
                                                           : GL_TEXTURE_STACK_DEPTH);
}

std::array<GLfloat, 16> matrix(gfx::MatrixStack stack) {
  std::array<GLfloat, 16> m{};
  gfx::currentMatrix(stack, m.data());
  return m;
}

gfx::MatrixStack matrixMode() {
  if (const gfx::RecordedState *r = recorded()) return r->mode;
  const GLint mode = glInteger(GL_MATRIX_MODE);
  return mode == GL_MODELVIEW    ? gfx::MatrixStack::Modelview
         : mode == GL_PROJECTION ? gfx::MatrixStack::Projection
                                 : gfx::MatrixStack::Texture;
}

int activeUnit() {
  if (const gfx::RecordedState *r = recorded()) return r->activeUnit;
  return glInteger(GL_ACTIVE_TEXTURE_ARB) - GL_TEXTURE0_ARB;
}

bool unitTextured(int unit) {
  if (const gfx::RecordedState *r = recorded()) return r->texture2D[unit];
  return onUnit(unit, [] { return glFlag(GL_TEXTURE_2D); });
}

gfx::TextureEnv unitEnv(int unit) {
  if (const gfx::RecordedState *r = recorded()) return r->env[unit];
  const GLint mode = onUnit(unit, [] {
    GLint m = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m);
    return m;
  });
  // Every mode but GL_ADD is reported as Modulate, GL_REPLACE included.
  return mode == GL_ADD ? gfx::TextureEnv::Add : gfx::TextureEnv::Modulate;
}

uint32_t unitBound(int unit) {
  if (const gfx::RecordedState *r = recorded()) return r->bound[unit];
  return static_cast<uint32_t>(onUnit(unit, [] { return glInteger(GL_TEXTURE_BINDING_2D); }));
}

GLenum blendSource() {
  // Until blendFuncSet is true the recorded factor is ignored and GL's initial source factor is
  // given.
  if (const gfx::RecordedState *r = recorded()) return r->blendFuncSet ? glFactor(r->blendSource) : GL_ONE;
  return static_cast<GLenum>(glInteger(GL_BLEND_SRC));
}

GLenum blendDestination() {
  if (const gfx::RecordedState *r = recorded())
    return r->blendFuncSet ? glFactor(r->blendDestination) : GL_ZERO;
  return static_cast<GLenum>(glInteger(GL_BLEND_DST));
}

bool depthWrite() {
  if (const gfx::RecordedState *r = recorded()) return r->depthWrite;
  return glInteger(GL_DEPTH_WRITEMASK) == GL_TRUE;
}

std::array<GLfloat, 4> colour() {
  std::array<GLfloat, 4> c{};
  if (const gfx::RecordedState *r = recorded())
    std::copy(r->colour, r->colour + 4, c.begin());
  else
    glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

int errors() {
  // Reading the count also zeroes it, just as glGetError clears what it reports.
  if (gfx::Recording *r = gfx::recording()) return std::exchange(r->misuses, 0);
  // One glGetError call clears one error flag, hence the loop. The limit of 100 ends it if GL
  // keeps reporting an error, as can happen without a current context.
  int count = 0;
  while (glGetError() != GL_NO_ERROR && count < 100) ++count;
  return count;
}

}  // namespace drawn
