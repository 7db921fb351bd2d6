// Test support: one offscreen GL context per test process, made through the
// same start-up path as the show's window, and small GL read-back helpers;
// and the drawing state as the back end under test keeps it, so that the
// same test holds the legacy back end (read back from GL) and the recording
// back end (its own record, no GL) to the same calls.
#pragma once

#include "platform/gl.h"

#include <array>
#include <vector>

#include "render/gfx.h"

// Opens the offscreen 800x600 context on first use; later calls reuse it.
// Fails the calling test (ASSERT) when no context can be made. The renderer
// is legacy, or the one VORLANTH_TEST_RENDERER names ("modern", "gles", or
// "recording": the recording back end on no GL context at all).
void requireGlContext();

GLint glInteger(GLenum name);
bool glFlag(GLenum name);
std::array<GLfloat, 16> glMatrix(GLenum name);
// RGBA bytes of the pixel at (x, y), y counted from the bottom row.
std::array<unsigned char, 4> readPixel(int x, int y);
// A fresh width x height render target, bound and cleared to black, its
// whole area the viewport, every capability a picture must not inherit off;
// the projection and model-view matrices the identity.
void startTestTarget(int width, int height, bool topRowFirst);

// A texture unit's state: the texture bound to it, its environment mode, and
// whether GL_TEXTURE_2D is on. Each makes `unit` the active unit.
GLint boundTexture(GLenum unit);
GLint textureEnvMode(GLenum unit);
bool textureEnabled(GLenum unit);

// The state the current back end keeps: from GL on the legacy back end, from
// the recording back end's record on that one. Units are 0 and 1; the
// active unit is left as it was.
namespace drawn {
bool flag(gfx::Capability capability);   // Texture2D: the active unit's
int stackDepth(gfx::MatrixStack stack);  // Texture: the active unit's
std::array<GLfloat, 16> matrix(gfx::MatrixStack stack);
gfx::MatrixStack matrixMode();
int activeUnit();
bool unitTextured(int unit);
gfx::TextureEnv unitEnv(int unit);
uint32_t unitBound(int unit);
// As GL names them: (GL_ONE, GL_ZERO) before any blendFunc.
GLenum blendSource();
GLenum blendDestination();
bool depthWrite();
std::array<GLfloat, 4> colour();
// GL's errors, or the recording back end's misuses, since last asked.
int errors();
}  // namespace drawn
