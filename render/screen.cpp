// The picture's size and the resting GL state.
#include "render/screen.h"

#include "platform/gl.h"

int screenWidth = 800;
int screenHeight = 600;

void setRestingGlState() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
  glShadeModel(GL_SMOOTH);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
