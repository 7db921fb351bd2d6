// Offscreen frames: the surface, the stepped clock and the stills.
#include "app/offscreen_render.h"

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "app/shell.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "platform/system.h"
#include "render/frame.h"
#include "render/shaders.h"

namespace {

std::vector<uint8_t> *frameTarget = nullptr;

void readFrame() {
  if (!frameTarget) return;
  int width = 0, height = 0;
  offscreenSize(width, height);
  frameTarget->resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frameTarget->data());
}

// The close requests that the end of the show posts have no window to close.
void drainEvents() {
  PlatformEvent event;
  while (platformPollEvent(event)) {
  }
}

}  // namespace

bool openOffscreenShow(int width, int height) {
  if (!openShowWindow(WindowKind::Offscreen, width, height)) {
    platformShutdown();
    return false;
  }
  useSteppedClock();
  firstFrameStartup(false, 0);
  setSteppedClockMs(0);
  initClock();
  resetClock();
  setFrameReadyHook(readFrame);
  return true;
}

void closeOffscreenShow() {
  setFrameReadyHook(nullptr);
  platformShutdown();
}

void offscreenSize(int &width, int &height) { platformDrawableSize(width, height); }

void renderFrameAt(int64_t ms, std::vector<uint8_t> *pixels) {
  setSteppedClockMs(ms);
  frameTarget = pixels;
  playTimelineFrame();
  frameTarget = nullptr;
  drainEvents();
}

void renderUnseenFrameAt(int64_t ms) {
  // No scene uses the scissor test: an empty box stops every pixel and
  // changes nothing else the frame sees.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 0, 0);
  renderFrameAt(ms, nullptr);
  glDisable(GL_SCISSOR_TEST);
}

bool refuseShowInput(const std::string &output, const std::string &musicFile) {
  std::vector<std::pair<std::string, std::string>> inputs = {{systemExecutablePath(), "the program itself"},
                                                             {musicFile, "the show's music"}};
  for (int i = 0; i < shaderSlotCount; ++i)
    for (const std::string &path : {shaderProgramTable[i].vertexPath, shaderProgramTable[i].fragmentPath})
      inputs.push_back({path, std::string("the shader file ") + path});
  for (const auto &[path, what] : inputs) {
    if (path.empty() || !sameFile(output, path)) continue;
    std::fprintf(stderr, "vorlanth: cannot write %s: it is %s, which the show reads\n", output.c_str(),
                 what.c_str());
    return false;
  }
  return true;
}

int runStills(const std::vector<StillRequest> &stills, int width, int height, const std::string &musicFile) {
  // A file that cannot be written is reported before any frame is drawn.
  for (const StillRequest &still : stills) {
    std::string error;
    if (!checkOutputTarget(still.file, error)) {
      std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
      return 1;
    }
  }
  std::vector<uint8_t> pixels, flipped;
  for (size_t n = 0; n < stills.size(); ++n) {
    const StillRequest &still = stills[n];
    // Every still starts from a new context with its assets loaded afresh, so
    // it is the frame a live run shows at that time whatever was rendered
    // before it: the software rasterizer keeps texture memory of its own whose
    // history can change what a later frame samples.
    if (!openOffscreenShow(width, height)) return 1;
    // The shader files are known once the show is open.
    const auto allowed = [&](const StillRequest &s) { return refuseShowInput(s.file, musicFile); };
    if (n == 0 && !std::all_of(stills.begin(), stills.end(), allowed)) {
      closeOffscreenShow();
      return 1;
    }
    if (still.ms >= 16) renderFrameAt(still.ms - 16, nullptr);
    renderFrameAt(still.ms, &pixels);
    int w = 0, h = 0;
    offscreenSize(w, h);
    // GL reads the bottom row first; the PNG starts at the top.
    const size_t row = static_cast<size_t>(w) * 4;
    flipped.resize(pixels.size());
    for (int y = 0; y < h; ++y)
      std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row,
                  flipped.data() + static_cast<size_t>(y) * row);
    closeOffscreenShow();
    std::string error;
    if (!writePng(still.file, w, h, flipped.data(), error)) {
      std::fprintf(stderr, "vorlanth: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
