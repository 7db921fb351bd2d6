// The offscreen context for GL tests and the read-backs of its state.
#include "tests/support/gl_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/show_session.h"
#include "render/gfx.h"

void requireGlContext() {
  static std::string error;
  static const bool opened = [] {
    ShowDescription context;
    context.startUp = false;
    // The tests read the fixed pipeline's state back from GL: legacy unless
    // VORLANTH_TEST_RENDERER names another.
    context.renderer = gfx::Backend::Legacy;
    const char *renderer = std::getenv("VORLANTH_TEST_RENDERER");
    if (renderer && !gfx::parseBackend(renderer, context.renderer)) {
      error = std::string("VORLANTH_TEST_RENDERER names no renderer: ") + renderer;
      return false;
    }
    return openShow(context, error);
  }();
  ASSERT_TRUE(opened) << "no offscreen GL context: " << error;
}

GLint glInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

bool glFlag(GLenum name) { return glIsEnabled(name) == GL_TRUE; }

std::array<GLfloat, 16> glMatrix(GLenum name) {
  std::array<GLfloat, 16> m{};
  glGetFloatv(name, m.data());
  return m;
}

std::array<unsigned char, 4> readPixel(int x, int y) {
  std::array<unsigned char, 4> p{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

GLint boundTexture(GLenum unit) {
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
