// The greetings screen: over the fir-and-glint backdrop, a letterboxed band in
// which first the emblem spins and shrinks into place and then a 40-frame
// picture animation plays as two mirrored, cross-faded copies, while the two
// text images fade in at the top left and bottom right. Needs the backdrop,
// the image rectangles, the registry and binding.
#include "demo/scenes/greetings.h"
#include "demo/scenes/show_assets.h"

#include "assets/texture_registry.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/image_rect.h"
#include "render/texture_binding.h"

namespace {

constexpr int kAnimationFrames = 40;
constexpr int kStepMs = 160;

// The black bars above and below the band.
void drawLetterbox() {
  drawSolidRect(-1, -1, 1, -0.64f, 0, 0, 0);
  drawSolidRect(-1, 1, 1, 0.64f, 0, 0, 0);
}

// White lines along the inner edges of the bars.
void drawBandEdges() {
  gfx::colour(255, 255, 255);
  gfx::disable(gfx::Capability::Texture2D);
  gfx::begin(gfx::Primitive::Lines);
  gfx::vertex(-1, -0.64f);
  gfx::vertex(1, -0.64f);
  gfx::vertex(-1, 0.64f);
  gfx::vertex(1, 0.64f);
  gfx::end();
  gfx::enable(gfx::Capability::Texture2D);
}

// The emblem, its picture turning inside its square at 100 degrees per second,
// everything after it enlarged by s while the band slides into place.
void drawEmblemPhase(int t) {
  gfx::colour(255, 255, 255);
  float s = 1.4f - 0.2f * t / 1000;
  if (s < 1) s = 1;
  gfx::scale(s, s, s);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
  gfx::pushMatrix();
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::translate(0.5f, 0.5f, 0);
  gfx::rotate(0.1f * t, 0, 0, 1);
  gfx::translate(-0.5f, -0.5f, 0);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  drawImageRect(144, 44, 0, 0, 512, 512, kVBmp);
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::popMatrix();
  gfx::disable(gfx::Capability::Blend);
  drawLetterbox();
  drawBandEdges();
}

// Binds the frame of step `step`; its registry index.
int bindAnimationFrame(int firstFrame, int step) {
  const int index = firstFrame + greetingsFrame(step);
  bindTexture(index);
  return index;
}

// The lower three quarters of the bound frame, twice (added twice: double
// brightness), at the left of the band.
void drawAnimationCopy(int index, float brightness) {
  gfx::colourFloat(brightness, brightness, brightness);
  drawBoundImageRect(0, 108, 0, 128, 512, 512, index);
  drawBoundImageRect(0, 108, 0, 128, 512, 512, index);
}

// Two mirrored copies, the right one ten steps ahead; each cross-fades from
// the outgoing frame to the incoming one within every step.
void drawAnimationPhase(int t) {
  drawLetterbox();
  const int firstFrame = kEl0000Vkl.index;
  if (firstFrame >= 0 && firstFrame + kAnimationFrames - 1 <= textureRegistry().lastIndex) {
    const int n = t / kStepMs;
    float e = 1 - static_cast<float>(t % kStepMs) / kStepMs;
    // The first bind comes before blending is switched on: a bind can only
    // switch blending off.
    int index = bindAnimationFrame(firstFrame, n);
    gfx::enable(gfx::Capability::Blend);
    gfx::blendFunc(gfx::BlendFactor::One, gfx::BlendFactor::One);
    gfx::scale(1, -1, 1);
    drawAnimationCopy(index, e);
    index = bindAnimationFrame(firstFrame, n + 10);
    gfx::scale(-1, 1, 1);
    drawAnimationCopy(index, e);
    e = 1 - e;
    drawAnimationCopy(bindAnimationFrame(firstFrame, n + 11), e);
    gfx::scale(-1, 1, 1);
    drawAnimationCopy(bindAnimationFrame(firstFrame, n + 1), e);
    gfx::disable(gfx::Capability::Blend);
    drawBandEdges();
    gfx::scale(1, -1, 1);
  } else {
    drawBandEdges();
  }
}

}  // namespace

void greetingsScene(int t) {
  gfx::pushMatrix();
  firGlintBackdrop(t);
  gfx::popMatrix();
  gfx::disable(gfx::Capability::DepthTest);
  gfx::pushMatrix();
  setOrthoScreen();
  if (greetingsShowsEmblem(t))
    drawEmblemPhase(t);
  else
    drawAnimationPhase(t);
  const float grey = greetingsTextGrey(t);
  if (grey >= 0) {
    // Blending is off: the text images are drawn opaque over everything.
    gfx::colourFloat(grey, grey, grey);
    drawImageRect(0, 0, 0, 0, 512, 104, kTextl1Bmp);
    drawImageRect(288, 496, 0, 24, 512, 128, kTextl2Bmp);
  }
  gfx::popMatrix();
  gfx::enable(gfx::Capability::DepthTest);
}
