// The spinning flake scenes: a thousand small squares at the screen positions
// of the cube points, each spinning about its own diagonal while the swarm
// turns slowly, then a light snowfall in perspective. The fur flakes lie over
// the caustic backdrop; the faint glint flakes have none. Needs the registry
// and binding, the camera, the caustic backdrop steps and the cube points.
#include "demo/scenes/spinning_flakes.h"
#include "demo/scenes/show_assets.h"

#include "render/gfx.h"

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/screen.h"

namespace {

// backdrop: draw the caustics under the flakes; texture and grey: the flakes'
// texture and colour (grey, grey, 48).
void drawFlakeSwarm(int t, bool backdrop, const TextureHandle &texture, unsigned char grey) {
  gfx::pushMatrix();
  beginAdditiveScreenPass();
  if (backdrop) drawCausticBackdrop(t, 96, 96, 128);
  bindNamedTexture(texture);
  gfx::colour(grey, grey, 48);
  // The whole swarm turns once every 12 seconds.
  gfx::rotate(0.03f * t, 1, 1, 1);
  drawSpinningFlakes(t);
  setPerspective(0, screenWidth(), screenHeight());
  gfx::popMatrix();
  gfx::enable(gfx::Capability::DepthTest);
  // After the pop and without a push: the snowfall camera stays on the modelview.
  drawSnowfall(t, 500);
  gfx::disable(gfx::Capability::Blend);
}

}  // namespace

void drawSpinningFlakes(int t, int count) {
  for (int i = 0; i < count; ++i) {
    const Vector3 &p = randomCubePoints[i];
    gfx::pushMatrix();
    gfx::translate(p.x, p.y, p.z);
    gfx::rotate(2.0f * i + 0.1f * t, 1, 1, 1);
    gfx::begin(gfx::Primitive::Quads);
    gfx::texCoord(0, 0);
    gfx::vertex(-0.1f, -0.1f, 0);
    gfx::texCoord(0, 1);
    gfx::vertex(-0.1f, 0.1f, 0);
    gfx::texCoord(1, 1);
    gfx::vertex(0.1f, 0.1f, 0);
    gfx::texCoord(1, 0);
    gfx::vertex(0.1f, -0.1f, 0);
    gfx::end();
    gfx::popMatrix();
  }
}

void furFlakesScene(int t) { drawFlakeSwarm(t, true, kFurtexBmp, 12); }

void glintFlakesScene(int t) { drawFlakeSwarm(t, false, kEndBmp, 6); }
