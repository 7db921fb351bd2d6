// The caustic tunnels: a flight through a breathing eight-lobed tube whose wall
// carries the water caustics and a snow texture on two texture units, scrolled
// in opposite directions, with a thinner spark tube blended through it. The
// snow tunnel is the same flight, dimmed to a twentieth, with snow multiplied
// by caustics. Needs the registry and binding, the camera, demoTime and the
// drawing interface's two texture units.
#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/show_assets.h"

#include "render/gfx.h"

#include <cmath>

#include "demo/scenes/caustic_backdrop.h"
#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/screen.h"

namespace {

// The tubes' angles use the single-precision pi.
constexpr float kPi = 3.1415927f;
// Texture repeats per millisecond that the tube textures slide along the tube.
constexpr double kScrollRate = 0.0005;

// Slice j of a tube: 40 slices of 0.5 from z = -8 to z = 12.
float sliceZ(int j) { return (j - 16) * 0.5f; }

void tubeVertex(RingPoint p, float z, float s, float t0, float t1) {
  gfx::texCoord(0, s, t0);
  gfx::texCoord(1, s, t1);
  gfx::vertex(p.x, p.y, z);
}

unsigned char dimmed(int channel, float brightness) {
  return static_cast<unsigned char>(channel * brightness);
}

}  // namespace

void drawTunnel(int t, const TunnelLook &look) {
  setTunnelCamera(t, look.swing);
  gfx::colour(dimmed(128, look.brightness), dimmed(128, look.brightness), dimmed(192, look.brightness));
  bindNamedTexture(*look.wall, look.wallFrame);
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
  // The bind cache makes this second bind a no-op.
  bindNamedTexture(*look.wall, look.wallFrame);
  gfx::activeTexture(1);
  gfx::enable(gfx::Capability::Texture2D);
  gfx::textureEnv(look.addedMode);
  // Unit 1 is the active unit, so this binds there.
  bindNamedTexture(*look.added, look.addedFrame);
  gfx::enable(gfx::Capability::DepthTest);

  float scroll = static_cast<float>(look.scrollSign * kScrollRate * t);
  gfx::begin(gfx::Primitive::Quads);
  drawTunnelTube(static_cast<float>(look.baseMean + look.baseSwing * std::cos(demoTime / 400.0)), -scroll,
                 scroll, look.wobble, 0.001 * demoTime);
  gfx::end();

  gfx::activeTexture(1);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::activeTexture(0);
  gfx::enable(gfx::Capability::Texture2D);

  // Source squared plus destination squared.
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::SrcColour, gfx::BlendFactor::DstColour);
  unsigned char grey = dimmed(128, look.brightness);
  gfx::colour(grey, grey, grey);
  bindNamedTexture(*look.inner);
  gfx::begin(gfx::Primitive::Quads);
  drawSparkTube(static_cast<float>(kScrollRate * t));
  gfx::end();

  gfx::disable(gfx::Capability::Blend);
  gfx::colour(255, 255, 255);
  gfx::depthMask(false);
  gfx::depthMask(true);
}

float tunnelRadius(int i, float base) { return base + 0.15f * static_cast<float>(std::sin(2 * kPi * i / 8)); }

RingPoint tunnelRingPoint(int i, float base, float wobble, double wobblePhase) {
  float angle = 2 * kPi * i / 64;
  float radius = tunnelRadius(i, base);
  RingPoint p{static_cast<float>(std::cos(angle)) * radius, static_cast<float>(std::sin(angle)) * radius};
  if (wobble != 0) {
    p.x += wobble * static_cast<float>(std::cos(i + wobblePhase));
    p.y += wobble * static_cast<float>(std::sin(i + wobblePhase));
  }
  return p;
}

RingPoint sparkRingPoint(int i) {
  float angle = 2 * kPi * i / 66;
  float radius = 0.45f + 0.08f * static_cast<float>(std::sin(2 * kPi * i / 11));
  return {static_cast<float>(std::cos(angle)) * radius, static_cast<float>(std::sin(angle)) * radius};
}

void setTunnelCamera(int t, float swing) {
  setPerspective(90, screenWidth(), screenHeight());
  setCamera(0, 0, 3.5f, 0, 0, 1, 0, 1, 0);
  pitchCamera(3);
  pitchCamera(static_cast<float>(swing * std::cos(t / 1200.0)));
  yawCamera(static_cast<float>(swing * std::sin(t / 1600.0)));
  rollCamera(static_cast<float>(20 * std::cos(t / 1200.0) * std::sin(t / 3000.0)));
}

void drawTunnelTube(float base, float scroll0, float scroll1, float wobble, double wobblePhase) {
  for (int i = 0; i < 64; ++i) {
    // The ring's sines and cosines once per ring, not per vertex.
    RingPoint p0 = tunnelRingPoint(i, base, wobble, wobblePhase);
    RingPoint p1 = tunnelRingPoint(i + 1, base, wobble, wobblePhase);
    float s0 = i / 16.0f;
    float s1 = (i + 1) / 16.0f;
    for (int j = 0; j < 40; ++j) {
      float z0 = sliceZ(j);
      float z1 = sliceZ(j + 1);
      float along0 = j / 4.0f;
      float along1 = (j + 1) / 4.0f;
      tubeVertex(p0, z0, s0, along0 + scroll0, along0 + scroll1);
      tubeVertex(p1, z0, s1, along0 + scroll0, along0 + scroll1);
      tubeVertex(p1, z1, s1, along1 + scroll0, along1 + scroll1);
      tubeVertex(p0, z1, s0, along1 + scroll0, along1 + scroll1);
    }
  }
}

void drawSparkTube(float scroll) {
  for (int i = 0; i < 66; ++i) {
    RingPoint q0 = sparkRingPoint(i);
    RingPoint q1 = sparkRingPoint(i + 1);
    float s0 = i / 16.0f;
    float s1 = (i + 1) / 16.0f;
    for (int j = 0; j < 40; ++j) {
      float z0 = sliceZ(j);
      float z1 = sliceZ(j + 1);
      float along0 = j / 4.0f + scroll;
      float along1 = (j + 1) / 4.0f + scroll;
      gfx::texCoord(s0, along0);
      gfx::vertex(q0.x, q0.y, z0);
      gfx::texCoord(s1, along0);
      gfx::vertex(q1.x, q1.y, z0);
      gfx::texCoord(s1, along1);
      gfx::vertex(q1.x, q1.y, z1);
      gfx::texCoord(s0, along1);
      gfx::vertex(q0.x, q0.y, z1);
    }
  }
}

void causticTunnelScene(int t) {
  drawTunnel(t, {1.0f, &kCaust00Bmp, causticFrame(t), &kSnej08Bmp, 0, gfx::TextureEnv::Add, 1});
}

void snowTunnelScene(int t) {
  drawTunnel(t, {0.05f, &kSnej07Bmp, 0, &kCaust00Bmp, causticFrame(t), gfx::TextureEnv::Modulate, -1});
}
