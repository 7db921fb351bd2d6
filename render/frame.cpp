// The frame around every picture: clear and time at the start, finish,
// read-back hook, swap and the title's frame rate at the end.
#include "render/frame.h"

#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/platform.h"
#include "render/gfx.h"
#include "render/scaled_frame.h"
#include "render/texture_binding.h"

namespace {

struct FrameHooks {
  void (*frameReady)() = nullptr;
  void (*topLayer)() = nullptr;
};
FrameHooks hooks;
std::string shownTitle;

}  // namespace

void setFrameReadyHook(void (*hook)()) { hooks.frameReady = hook; }
void setTopLayerHook(void (*hook)()) { hooks.topLayer = hook; }

void beginFrame() {
  beginScaledFrame();
  gfx::clearColour(0, 0, 0, 0);
  gfx::clear(true, true);
  gfx::pushMatrix();
  demoTime = elapsedMs();
  gatherFrameTime(frameRateReadout, demoTime);
  gfx::colour(255, 255, 255);
  gfx::enable(gfx::Capability::Texture2D);
  forgetBoundTexture();
}

void endFrame() {
  forgetBoundTexture();
  gfx::popMatrix();
  finishScaledFrame();
  if (hooks.topLayer) hooks.topLayer();
  // Stills and capture wait for the finished frame before they read it. The
  // live show does not: the swap flushes the frame, and without the wait the
  // next frame's vertex work can start while the last one is still being
  // rasterized.
  if (hooks.frameReady) {
    gfx::finish();
    hooks.frameReady();
  }
  gfx::flush();
  platformSwapBuffers();
  int32_t count = 0;
  const bool newFigure = countPresentedFrame(frameRateReadout, count);
  // Once a second, and on a pause or resume: a title is a round trip to the
  // window system.
  std::string title = showTitle();
  if (newFigure || title != shownTitle) {
    platformSetTitle(title.c_str());
    shownTitle = std::move(title);
  }
}

std::string frameRateText() {
  if (frameRateReadout.paused) return "paused";
  if (frameRateReadout.shownCount < 0) return "";
  return std::to_string(frameRateReadout.shownCount) + " fps";
}

std::string showTitle() {
  const std::string rate = frameRateText();
  return rate.empty() ? "Vorlanth" : "Vorlanth \u2014 " + rate;
}
