// Display mode and GL context set-up, the viewport and the start projection.
#include "app/display.h"

#include "demo/show_frames.h"

namespace {

struct DisplayState {
  // The desktop's mode before the show changed it.
  DisplayModeInfo savedMode;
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

bool createGlContext(int width, int height, gfx::Backend backend, std::string &error) {
  const bool modern = backend == gfx::Backend::Modern;
  if (!platformChoosePixelFormat(modern ? GlProfile::Core33 : GlProfile::Compatibility)) {
    error = "ChoosePixelFormat failed";
    return false;
  }
  // The modern drawing needs a core context; without one the show stops
  // rather than draw with another renderer than the one asked for.
  const auto noCoreContext = [&](const std::string &why) {
    error = "no OpenGL 3.3 core context (" + why + "); --renderer legacy draws without one";
    return false;
  };
  std::string why;
  if (!platformCreateGlContext(why)) {
    if (modern) return noCoreContext(why);
    error = "SetPixelFormat failed (" + why + ")";
    return false;
  }
  if (!gfx::setup({backend, width, height}, why)) {
    if (modern) return noCoreContext(why);
    error = why;
    return false;
  }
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
