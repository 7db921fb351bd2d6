// The tube scenes: the ribbed two-texture tube seen by a still camera through
// the bump-mapping program of slot 2, with a circling light and a drifting
// star field in front; and the fir tunnel, the caustic flight with a harder
// swing, a wider wobbling tube and the fir sprite added on the second unit.
// Both take demoTime itself as t. Needs the tunnel steps, the shader table,
// the billboards, the registry and binding, and the random field points.
#include "demo/scenes/tube_scenes.h"
#include "demo/scenes/show_assets.h"

#include <cmath>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/random_points.h"
#include "demo/scenes/scenes.h"
#include "platform/gl.h"
#include "render/billboards.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/shaders.h"

namespace {

// One slice (a quarter texture repeat) every 500 ms.
float tubeScroll(int t) { return static_cast<float>(0.0005 * t); }

// The stars fly towards -z at half a unit per second from z = 6 to z = -2 and
// start again at 6: the depth wrapped into (-4, 4].
double wrappedStarDepth(double z) {
  if (z > 4) z -= 8 * std::ceil((z - 4) / 8);
  return z;
}

}  // namespace

void drawBumpTube(int t) {
  setPerspective(90, screenWidth, screenHeight);
  // On the axis at z = 3.5, looking almost straight at the upper wall.
  setCamera(0, 0, 3.5f, 0, 0.5f, 3.46f, 0, 1, 0);
  pitchCamera(3);
  glColor3ub(255, 255, 255);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  bindNamedTexture(kBumpBmp);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
  bindNamedTexture(kBumpmapBmp);
  glEnable(GL_DEPTH_TEST);
  const float e = tubeScroll(t);
  glBegin(GL_QUADS);
  drawTunnelTube(0.8f, -e, e);
  glEnd();
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void bumpMeshScene(int t) {
  useShaderProgram(2);
  const float c = static_cast<float>(std::cos(t / 300.0));
  const float s = static_cast<float>(std::sin(t / 300.0));
  setUniformInt(2, "diffuseMap", 0);
  setUniformInt(2, "bumpMap", 1);
  setUniformVec4(2, "eyePos", Vector4{0, 0, 2, 1});
  setUniformVec4(2, "lightPos", Vector4{0.5f * c, 0.2f * c, 0.2f * s - 0.5f, 1});
  drawBumpTube(t);
  useFixedFunction();

  // The star field, added without depth test. Blending stays on afterwards.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glColor3ub(128, 128, 192);
  beginBillboards();
  bindNamedTexture(kStarBmp);
  for (int i = 0; i < 2000; ++i) {
    const Vector3 &f = randomFieldPoints[i];
    double z = wrappedStarDepth(0.0005 * t + f.z);
    drawBillboard(0.5f * f.x, 0.5f * f.y, static_cast<float>(2 - z), 0.06f);
  }
  glColor3ub(255, 255, 255);
}

void firTunnelScene(int t) {
  TunnelLook look{1.0f, &kCaust00Bmp, causticFrame(t), &kElo4kaBmp, 0, GL_ADD, 1};
  look.swing = 20;
  look.baseMean = 1;
  look.baseSwing = 0.4f;
  look.wobble = 0.2f;
  // The bind cache skips this bind (the same index is still cached from unit
  // 1), so the inner tube shows the caustic frame left bound on unit 0.
  look.inner = &kElo4kaBmp;
  drawTunnel(t, look);
}
