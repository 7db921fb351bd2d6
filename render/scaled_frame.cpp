// The live show's offscreen target and its one linear pass up to the
// picture, and the step chosen for each frame.
#include "render/scaled_frame.h"

#include "platform/gl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/platform.h"

namespace {

struct ScaledFrames {
  bool live = false;
  bool held = false;  // paused: full size
  ScaleChoice choice;
  ScaleController controller;
  int step = 0;
  // -1 not known yet, 0 the context has no framebuffer objects, 1 it has.
  int supported = -1;
  GLuint framebuffer = 0, colour = 0, depth = 0;
  int targetWidth = 0, targetHeight = 0;
  // This frame goes into the target; the picture's rectangle in the window.
  bool drawing = false;
  GLint picture[4] = {};
  int64_t lastFrameCounter = 0;
};
ScaledFrames frames;

bool framebuffersSupported() {
  if (frames.supported < 0) {
    frames.supported = (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) ? 1 : 0;
    if (!frames.supported)
      std::fprintf(stderr,
                   "vorlanth: warning: OpenGL has no framebuffer objects; the show draws at scale 1\n");
  }
  return frames.supported == 1;
}

// The target at width x height, made or remade when the size changes. False
// (and scale 1 from then on) when the driver cannot complete it.
bool prepareTarget(int width, int height) {
  if (frames.framebuffer != 0 && width == frames.targetWidth && height == frames.targetHeight) return true;
  if (frames.framebuffer == 0) {
    glGenFramebuffers(1, &frames.framebuffer);
    glGenRenderbuffers(1, &frames.colour);
    glGenRenderbuffers(1, &frames.depth);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, frames.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, frames.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, frames.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frames.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frames.depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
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
  glGetIntegerv(GL_VIEWPORT, frames.picture);
  const double scale = kScaleSteps[currentScaleStep()];
  const int width = std::max(1, static_cast<int>(std::lround(frames.picture[2] * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(frames.picture[3] * scale)));
  if (!prepareTarget(width, height)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, frames.framebuffer);
  glViewport(0, 0, width, height);
  frames.drawing = true;
}

void finishScaledFrame() {
  if (!frames.drawing) return;
  frames.drawing = false;
  const GLint *p = frames.picture;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frames.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The bars beside a letterboxed picture are the window's own pixels.
  int windowWidth = 0, windowHeight = 0;
  platformDrawableSize(windowWidth, windowHeight);
  if (p[0] != 0 || p[1] != 0 || p[2] != windowWidth || p[3] != windowHeight) glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, frames.targetWidth, frames.targetHeight, p[0], p[1], p[0] + p[2], p[1] + p[3],
                    GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(p[0], p[1], p[2], p[3]);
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
