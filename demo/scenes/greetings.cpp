// The greetings screen: over the fir-and-glint backdrop, a letterboxed band in
// which first the emblem spins and shrinks into place and then a 40-frame
// picture animation plays as two mirrored, cross-faded copies, while the two
// text images fade in at the top left and bottom right. Needs the backdrop,
// the image rectangles, the registry and binding.
#include "demo/scenes/greetings.h"
#include "demo/scenes/show_assets.h"

#include "assets/texture_binding.h"
#include "assets/texture_registry.h"
#include "demo/scenes/scenes.h"
#include "platform/gl.h"
#include "render/camera.h"
#include "render/image_rect.h"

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
  glColor3ub(255, 255, 255);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  glVertex2f(-1, -0.64f);
  glVertex2f(1, -0.64f);
  glVertex2f(-1, 0.64f);
  glVertex2f(1, 0.64f);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

// The emblem, its picture turning inside its square at 100 degrees per second,
// everything after it enlarged by s while the band slides into place.
void drawEmblemPhase(int t) {
  glColor3ub(255, 255, 255);
  float s = 1.4f - 0.2f * t / 1000;
  if (s < 1) s = 1;
  glScalef(s, s, s);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glTranslatef(0.5f, 0.5f, 0);
  glRotatef(0.1f * t, 0, 0, 1);
  glTranslatef(-0.5f, -0.5f, 0);
  glMatrixMode(GL_MODELVIEW);
  drawImageRect(144, 44, 0, 0, 512, 512, kVBmp);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDisable(GL_BLEND);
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
  glColor3f(brightness, brightness, brightness);
  drawBoundImageRect(0, 108, 0, 128, 512, 512, index);
  drawBoundImageRect(0, 108, 0, 128, 512, 512, index);
}

// Two mirrored copies, the right one ten steps ahead; each cross-fades from
// the outgoing frame to the incoming one within every step.
void drawAnimationPhase(int t) {
  drawLetterbox();
  const int firstFrame = kEl0000Vkl.index;
  if (firstFrame >= 0 && firstFrame + kAnimationFrames - 1 <= textureRegistry.lastIndex) {
    const int n = t / kStepMs;
    float e = 1 - static_cast<float>(t % kStepMs) / kStepMs;
    // The first bind comes before blending is switched on: a bind can only
    // switch blending off.
    int index = bindAnimationFrame(firstFrame, n);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glScalef(1, -1, 1);
    drawAnimationCopy(index, e);
    index = bindAnimationFrame(firstFrame, n + 10);
    glScalef(-1, 1, 1);
    drawAnimationCopy(index, e);
    e = 1 - e;
    drawAnimationCopy(bindAnimationFrame(firstFrame, n + 11), e);
    glScalef(-1, 1, 1);
    drawAnimationCopy(bindAnimationFrame(firstFrame, n + 1), e);
    glDisable(GL_BLEND);
    drawBandEdges();
    glScalef(1, -1, 1);
  } else {
    drawBandEdges();
  }
}

}  // namespace

void greetingsScene(int t) {
  glPushMatrix();
  firGlintBackdrop(t);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  setOrthoScreen();
  if (greetingsShowsEmblem(t))
    drawEmblemPhase(t);
  else
    drawAnimationPhase(t);
  const float grey = greetingsTextGrey(t);
  if (grey >= 0) {
    // Blending is off: the text images are drawn opaque over everything.
    glColor3f(grey, grey, grey);
    drawImageRect(0, 0, 0, 0, 512, 104, kTextl1Bmp);
    drawImageRect(288, 496, 0, 24, 512, 128, kTextl2Bmp);
  }
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}
