// Display mode and GL context set-up, the viewport and the start projection.
#include "app/display.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "demo/show_frames.h"

namespace {

struct DisplayState {
  // The desktop's mode before the show changed it.
  DisplayModeInfo savedMode;
  // The line that tells of a fallback context was printed: once a run,
  // however many sessions it opens (a still each).
  bool fallbackTold = false;
};
DisplayState display;

// The 45-degree projection of a picture of this aspect.
void startProjection(double aspect, double zNear, double zFar) {
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  gfx::perspective(45, aspect, zNear, zFar);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
}

}  // namespace

bool enterFullscreen(WindowKind kind, gfx::Backend backend, std::string &error) {
  platformHideCursor();
  platformDesktopMode(display.savedMode);
  if (kind == WindowKind::Desktop) {
    // The desktop's own resolution: the picture is letterboxed into it.
    platformSetDesktopFullscreen();
  } else if (kind == WindowKind::Fullscreen) {
    // A desktop that is already 800 pixels wide keeps its mode. A mode that
    // cannot be set falls back to desktop fullscreen; the viewport is then
    // letterboxed rather than leaving the screen black.
    if (display.savedMode.width == kPictureWidth || !platformSetFullscreenMode(kPictureWidth, kPictureHeight))
      platformSetDesktopFullscreen();
  }
  return createGlContext(kPictureWidth, kPictureHeight, backend, error);
}

void toggleFullscreen(WindowKind fullscreenKind) {
  if (platformIsFullscreen()) {
    platformLeaveFullscreen();
    return;
  }
  if (fullscreenKind == WindowKind::Fullscreen && platformSetFullscreenMode(kPictureWidth, kPictureHeight))
    return;
  platformSetDesktopFullscreen();
}

namespace {

// What each context is called in the lines that tell of it.
const char *contextName(gfx::Backend kind) {
  switch (kind) {
    case gfx::Backend::Modern: return "OpenGL 3.3 core";
    case gfx::Backend::Gles: return "OpenGL ES 3.0";
    default: break;
  }
  return "OpenGL compatibility";
}

GlProfile profileOf(gfx::Backend kind) {
  switch (kind) {
    case gfx::Backend::Modern: return GlProfile::Core33;
    case gfx::Backend::Gles: return GlProfile::Es30;
    default: break;
  }
  return GlProfile::Compatibility;
}

// One context of `kind` and the drawing interface on it; false with the
// reason in `why`, the context gone again.
bool openContext(int width, int height, gfx::Backend kind, std::string &why) {
  if (!platformChoosePixelFormat(profileOf(kind))) {
    why = "ChoosePixelFormat failed";
    return false;
  }
  if (!platformCreateGlContext(why)) return false;
  if (gfx::setup({kind, width, height}, why)) return true;
  platformDeleteGlContext();
  return false;
}

}  // namespace

bool createGlContext(int width, int height, gfx::Backend renderer, std::string &error) {
  // The contexts tried, best first: modern asks for a core context and, where
  // none can be had (OpenGL 3.1 systems, ES-only ones), for OpenGL ES 3.0;
  // auto falls back to the fixed pipeline where neither exists. A forced
  // choice stops rather than draw with another renderer than the one asked.
  std::vector<gfx::Backend> tried;
  switch (renderer) {
    case gfx::Backend::Auto: tried = {gfx::Backend::Modern, gfx::Backend::Gles, gfx::Backend::Legacy}; break;
    case gfx::Backend::Modern: tried = {gfx::Backend::Modern, gfx::Backend::Gles}; break;
    case gfx::Backend::Gles: tried = {gfx::Backend::Gles}; break;
    case gfx::Backend::Legacy: tried = {gfx::Backend::Legacy}; break;
    // Draws nothing, on whatever context there is (the tests' back end).
    case gfx::Backend::Recording: tried = {gfx::Backend::Recording}; break;
  }
  std::string why, first, names;
  bool opened = false;
  for (gfx::Backend kind : tried) {
    if (openContext(width, height, kind, why)) {
      opened = true;
      break;
    }
    if (first.empty()) first = std::string("no ") + contextName(kind) + " context (" + why + ")";
    names += (names.empty() ? "" : " or ") + std::string(contextName(kind));
  }
  if (!opened) {
    if (tried.back() == gfx::Backend::Legacy)
      error = "SetPixelFormat failed (" + why + ")";
    else
      error = "no " + names + " context (" + why + "); --renderer legacy draws without one";
    return false;
  }
  // The one line that says a choice other than the first was taken.
  if (gfx::backend() != tried.front() && !std::exchange(display.fallbackTold, true))
    std::fprintf(stderr, "vorlanth: %s; drawing with --renderer %s on %s\n", first.c_str(),
                 gfx::backendName(gfx::backend()), contextName(gfx::backend()));
  gfx::clearDefaults();
  gfx::enable(gfx::Capability::DepthTest);
  startProjection(static_cast<float>(width) / static_cast<float>(height), 1.0, 9.0);
  int drawableWidth = 0, drawableHeight = 0;
  platformDrawableSize(drawableWidth, drawableHeight);
  letterboxViewport(drawableWidth, drawableHeight);
  return true;
}

ViewportRect letterboxRect(int width, int height) {
  ViewportRect r{0, 0, width, height};
  if (static_cast<int64_t>(width) * 3 > static_cast<int64_t>(height) * 4) {
    r.width = height * 4 / 3;
    r.x = (width - r.width) / 2;
  } else {
    r.height = width * 3 / 4;
    r.y = (height - r.height) / 2;
  }
  return r;
}

void letterboxViewport(int width, int height) {
  ViewportRect r = letterboxRect(width, height);
  gfx::viewport({r.x, r.y, r.width, r.height});
}

void resizeViewport(int width, int height) {
  // A resize can arrive before the context exists; it must do no harm then.
  if (!platformGlContextExists() || width <= 0 || height <= 0) return;
  letterboxViewport(width, height);
  ViewportRect r = letterboxRect(width, height);
  startProjection(static_cast<float>(r.width) / static_cast<float>(r.height), static_cast<double>(0.1f),
                  10.0);
}

void restoreDisplayMode() { platformLeaveFullscreen(); }
