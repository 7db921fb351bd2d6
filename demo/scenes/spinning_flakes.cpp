// The spinning flake scenes: a thousand small squares at the screen positions
// of the cube points, each spinning about its own diagonal while the swarm
// turns slowly, then a light snowfall in perspective. The fur flakes lie over
// the caustic backdrop; the faint glint flakes have none. Needs the registry
// and binding, the camera, the caustic backdrop steps and the cube points.
#include "demo/scenes/spinning_flakes.h"
#include "demo/scenes/show_assets.h"

#include "platform/gl.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/screen.h"

namespace {

// backdrop: draw the caustics under the flakes; texture and grey: the flakes'
// texture and colour (grey, grey, 48).
void drawFlakeSwarm(int t, bool backdrop, const TextureHandle &texture, unsigned char grey) {
  glPushMatrix();
  beginAdditiveScreenPass();
  if (backdrop) drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(texture);
  glColor3ub(grey, grey, 48);
  // The whole swarm turns once every 12 seconds.
  glRotatef(0.03f * t, 1, 1, 1);
  drawSpinningFlakes(t);
  setPerspective(0, screenWidth, screenHeight);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  // After the pop and without a push: the snowfall camera stays on the modelview.
  drawSnowfall(t, 500);
  glDisable(GL_BLEND);
}

}  // namespace

void drawSpinningFlakes(int t, int count) {
  for (int i = 0; i < count; ++i) {
    const Vector3 &p = randomCubePoints[i];
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    glRotatef(2.0f * i + 0.1f * t, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-0.1f, -0.1f, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-0.1f, 0.1f, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0.1f, 0.1f, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0.1f, -0.1f, 0);
    glEnd();
    glPopMatrix();
  }
}

void furFlakesScene(int t) { drawFlakeSwarm(t, true, kFurtexBmp, 12); }

void glintFlakesScene(int t) { drawFlakeSwarm(t, false, kEndBmp, 6); }
