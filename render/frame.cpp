// The frame around every picture: clear and time at the start, finish,
// read-back hook, swap and the title's frame rate at the end.
#include "render/frame.h"

#include <cstdio>

#include "assets/texture_binding.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "render/scaled_frame.h"

namespace {

void (*frameReadyHook)() = nullptr;
void (*topLayerHook)() = nullptr;

}  // namespace

void setFrameReadyHook(void (*hook)()) { frameReadyHook = hook; }
void setTopLayerHook(void (*hook)()) { topLayerHook = hook; }

void beginFrame() {
  beginScaledFrame();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  demoTime = elapsedMs();
  gatherFrameTime(frameRateReadout, demoTime);
  glColor3ub(255, 255, 255);
  glEnable(GL_TEXTURE_2D);
  forgetBoundTexture();
}

void endFrame() {
  forgetBoundTexture();
  glPopMatrix();
  finishScaledFrame();
  if (topLayerHook) topLayerHook();
  // Stills and capture wait for the finished frame before they read it. The
  // live show does not: the swap flushes the frame, and without the wait the
  // next frame's vertex work can start while the last one is still being
  // rasterized.
  if (frameReadyHook) {
    glFinish();
    frameReadyHook();
  }
  platformSwapBuffers();
  int32_t count = 0;
  if (countPresentedFrame(frameRateReadout, count)) {
    char title[16];
    std::snprintf(title, sizeof title, "%d", count);
    platformSetTitle(title);
  }
}
