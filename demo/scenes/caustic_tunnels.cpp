// The caustic tunnels: a flight through a breathing eight-lobed tube whose wall
// carries the water caustics and a snow texture on two texture units, scrolled
// in opposite directions, with a thinner spark tube blended through it. The
// snow tunnel is the same flight, dimmed to a twentieth, with snow multiplied
// by caustics. Needs the registry and binding, the camera, demoTime and GLEW's
// multitexture entry points.
#include "demo/scenes/caustic_tunnels.h"
#include "demo/scenes/show_assets.h"

#include "platform/gl.h"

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
  glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, t0);
  glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s, t1);
  glVertex3f(p.x, p.y, z);
}

unsigned char dimmed(int channel, float brightness) {
  return static_cast<unsigned char>(channel * brightness);
}

}  // namespace

void drawTunnel(int t, const TunnelLook &look) {
  setTunnelCamera(t, look.swing);
  glColor3ub(dimmed(128, look.brightness), dimmed(128, look.brightness), dimmed(192, look.brightness));
  bindNamedTexture(*look.wall, look.wallFrame);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // The bind cache makes this second bind a no-op.
  bindNamedTexture(*look.wall, look.wallFrame);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, look.addedMode);
  // Unit 1 is the active unit, so this binds there.
  bindNamedTexture(*look.added, look.addedFrame);
  glEnable(GL_DEPTH_TEST);

  float scroll = static_cast<float>(look.scrollSign * kScrollRate * t);
  glBegin(GL_QUADS);
  drawTunnelTube(static_cast<float>(look.baseMean + look.baseSwing * std::cos(demoTime / 400.0)), -scroll,
                 scroll, look.wobble, 0.001 * demoTime);
  glEnd();

  glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);

  // Source squared plus destination squared.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_COLOR, GL_DST_COLOR);
  unsigned char grey = dimmed(128, look.brightness);
  glColor3ub(grey, grey, grey);
  bindNamedTexture(*look.inner);
  glBegin(GL_QUADS);
  drawSparkTube(static_cast<float>(kScrollRate * t));
  glEnd();

  glDisable(GL_BLEND);
  glColor3ub(255, 255, 255);
  glDepthMask(GL_FALSE);
  glDepthMask(GL_TRUE);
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
  setPerspective(90, screenWidth, screenHeight);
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
      glTexCoord2f(s0, along0);
      glVertex3f(q0.x, q0.y, z0);
      glTexCoord2f(s1, along0);
      glVertex3f(q1.x, q1.y, z0);
      glTexCoord2f(s1, along1);
      glVertex3f(q1.x, q1.y, z1);
      glTexCoord2f(s0, along1);
      glVertex3f(q0.x, q0.y, z1);
    }
  }
}

void causticTunnelScene(int t) {
  drawTunnel(t, {1.0f, &kCaust00Bmp, causticFrame(t), &kSnej08Bmp, 0, GL_ADD, 1});
}

void snowTunnelScene(int t) {
  drawTunnel(t, {0.05f, &kSnej07Bmp, 0, &kCaust00Bmp, causticFrame(t), GL_MODULATE, -1});
}
