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
#include "render/billboards.h"
#include "render/camera.h"
#include "render/gfx.h"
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
  setPerspective(90, screenWidth(), screenHeight());
  // On the axis at z = 3.5, looking almost straight at the upper wall.
  setCamera(0, 0, 3.5f, 0, 0.5f, 3.46f, 0, 1, 0);
  pitchCamera(3);
  gfx::colour(255, 255, 255);
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  bindNamedTexture(kBumpBmp);
  gfx::activeTexture(1);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Add);
  bindNamedTexture(kBumpmapBmp);
  gfx::enable(gfx::Capability::DepthTest);
  const float e = tubeScroll(t);
  gfx::begin(gfx::Primitive::Quads);
  drawTunnelTube(0.8f, -e, e);
  gfx::end();
  gfx::activeTexture(1);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::depthMask(false);
  gfx::disable(gfx::Capability::Blend);
  gfx::depthMask(true);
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
  gfx::disable(gfx::Capability::DepthTest);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::colour(128, 128, 192);
  beginBillboards();
  bindNamedTexture(kStarBmp);
  for (int i = 0; i < 2000; ++i) {
    const Vector3 &f = randomFieldPoints[i];
    double z = wrappedStarDepth(0.0005 * t + f.z);
    drawBillboard(0.5f * f.x, 0.5f * f.y, static_cast<float>(2 - z), 0.06f);
  }
  gfx::colour(255, 255, 255);
}

void firTunnelScene(int t) {
  TunnelLook look{1.0f, &kCaust00Bmp, causticFrame(t), &kElo4kaBmp, 0, gfx::TextureEnv::Add, 1};
  look.swing = 20;
  look.baseMean = 1;
  look.baseSwing = 0.4f;
  look.wobble = 0.2f;
  // The bind cache skips this bind (the same index is still cached from unit
  // 1), so the inner tube shows the caustic frame left bound on unit 0.
  look.inner = &kElo4kaBmp;
  drawTunnel(t, look);
}
