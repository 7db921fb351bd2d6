// The live show's offscreen target and its one linear pass up to the
// picture, and the step chosen for each frame.
#include "render/scaled_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/platform.h"
#include "render/gfx.h"

namespace {

struct ScaledFrames {
  bool live = false;
  bool held = false;  // paused: full size
  ScaleChoice choice;
  ScaleController controller;
  int step = 0;
  // -1 not known yet, 0 the context has no framebuffer objects, 1 it has.
  int supported = -1;
  uint32_t target = 0;
  int targetWidth = 0, targetHeight = 0;
  // This frame goes into the target; the picture's rectangle in the window.
  bool drawing = false;
  gfx::Rect picture;
  int64_t lastFrameCounter = 0;
};
ScaledFrames frames;

bool framebuffersSupported() {
  if (frames.supported < 0) {
    frames.supported = gfx::hasRenderTargets() ? 1 : 0;
    if (!frames.supported)
      std::fprintf(stderr,
                   "vorlanth: warning: OpenGL has no framebuffer objects; the show draws at scale 1\n");
  }
  return frames.supported == 1;
}

// The target at width x height, made or remade when the size changes. False
// (and scale 1 from then on) when the driver cannot complete it.
bool prepareTarget(int width, int height) {
  if (frames.target != 0 && width == frames.targetWidth && height == frames.targetHeight) return true;
  frames.target = gfx::renderTarget(frames.target, width, height);
  if (frames.target == 0) {
    std::fprintf(
        stderr,
        "vorlanth: warning: the driver cannot draw into a smaller picture; the show draws at scale 1\n");
    frames.supported = 0;
    return false;
  }
  frames.targetWidth = width;
  frames.targetHeight = height;
  return true;
}

}  // namespace

void startScaledFrames(const ScaleChoice &choice) {
  frames = ScaledFrames{};
  frames.live = true;
  frames.choice = choice;
  frames.step = choice.automatic ? 0 : choice.step;
}

void holdScaledFramesAtFullSize(bool hold) { frames.held = hold; }

int currentScaleStep() { return frames.supported == 0 || frames.held ? 0 : frames.step; }

void beginScaledFrame() {
  frames.drawing = false;
  if (!frames.live || currentScaleStep() == 0 || !framebuffersSupported()) return;
  // The picture's rectangle is the viewport the display keeps for the window.
  frames.picture = gfx::currentViewport();
  const double scale = kScaleSteps[currentScaleStep()];
  const int width = std::max(1, static_cast<int>(std::lround(frames.picture.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(frames.picture.height * scale)));
  if (!prepareTarget(width, height)) return;
  gfx::bindRenderTarget(frames.target);
  gfx::viewport({0, 0, width, height});
  frames.drawing = true;
}

void finishScaledFrame() {
  if (!frames.drawing) return;
  frames.drawing = false;
  const gfx::Rect &p = frames.picture;
  int windowWidth = 0, windowHeight = 0;
  platformDrawableSize(windowWidth, windowHeight);
  const bool letterboxed = p.x != 0 || p.y != 0 || p.width != windowWidth || p.height != windowHeight;
  gfx::blitToWindow(frames.target, frames.targetWidth, frames.targetHeight, p, letterboxed);
  gfx::viewport(p);
}

void scaledFrameDone(bool measured) {
  if (!frames.live) return;
  const int64_t now = platformCounter();
  // A frame time is the time between two presented frames that were both measured.
  if (measured && frames.lastFrameCounter != 0 && frames.choice.automatic) {
    const double ms = static_cast<double>(now - frames.lastFrameCounter) * 1000.0 /
                      static_cast<double>(platformCounterFrequency());
    frames.step = feedFrameTime(frames.controller, ms);
  }
  frames.lastFrameCounter = measured ? now : 0;
}
