// Test support: one offscreen GL context per test process, made through the
// same start-up path as the show's window, and small GL read-back helpers.
#pragma once

#include "platform/gl.h"

#include <array>
#include <vector>

// Opens the offscreen 800x600 context on first use; later calls reuse it.
// Fails the calling test (ASSERT) when no context can be made. The renderer
// is legacy, or the one VORLANTH_TEST_RENDERER names ("modern").
void requireGlContext();

GLint glInteger(GLenum name);
bool glFlag(GLenum name);
std::array<GLfloat, 16> glMatrix(GLenum name);
// RGBA bytes of the pixel at (x, y), y counted from the bottom row.
std::array<unsigned char, 4> readPixel(int x, int y);

// A texture unit's state: the texture bound to it, its environment mode, and
// whether GL_TEXTURE_2D is on. Each makes `unit` the active unit.
GLint boundTexture(GLenum unit);
GLint textureEnvMode(GLenum unit);
bool textureEnabled(GLenum unit);
