// The picture shown once while the packs load: "LOADING1.BMP" on the left
// 512 screen pixels and the left 288 columns of "LOADING2.BMP" beside it, over
// the top 512 rows, at full brightness. The timeline's loading screen draws
// the same composite as a grid of fading cells.
#include "assets/texture_binding.h"
#include "render/camera.h"
#include "render/gl.h"

namespace {

// One quad from screen x0..x1, top y0 to bottom y1, texture s0..s1 and the
// top of the texture (t = 1) to the bottom (t = 0).
void texturedQuad(float x0, float x1, float y0, float y1, float s0, float s1) {
  glBegin(GL_QUADS);
  glTexCoord2f(s0, 1.0f);
  glVertex2f(x0, y0);
  glTexCoord2f(s0, 0.0f);
  glVertex2f(x0, y1);
  glTexCoord2f(s1, 0.0f);
  glVertex2f(x1, y1);
  glTexCoord2f(s1, 1.0f);
  glVertex2f(x1, y0);
  glEnd();
}

void showLoadingPicture() {
  setOrthoScreen();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  const float bottom = 1.0f - 1.7066667f;
  bindTexture(findTexture("LOADING1.BMP"));
  texturedQuad(-1.0f, 0.28f, 1.0f, bottom, 0.0f, 1.0f);
  bindTexture(findTexture("LOADING2.BMP"));
  texturedQuad(0.28f, 1.0f, 1.0f, bottom, 0.0f, 0.5625f);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void (*drawLoadingPicture)() = showLoadingPicture;
