// Display mode and GL context set-up, the viewport and the resting GL state.
#include "app/display.h"

#include "platform/gl.h"

#include "render/screen.h"

DisplayModeInfo savedDisplayMode;

bool enterFullscreen(WindowKind kind, std::string &error) {
  platformHideCursor();
  platformDesktopMode(savedDisplayMode);
  if (kind == WindowKind::Desktop) {
    // The desktop's own resolution: the picture is letterboxed into it.
    platformSetDesktopFullscreen();
  } else if (kind == WindowKind::Fullscreen) {
    // A desktop that is already 800 pixels wide keeps its mode. A mode that
    // cannot be set falls back to desktop fullscreen; the viewport is then
    // letterboxed rather than leaving the screen black.
    if (savedDisplayMode.width == screenWidth || !platformSetFullscreenMode(screenWidth, screenHeight))
      platformSetDesktopFullscreen();
  }
  return createGlContext(32, screenWidth, screenHeight, error);
}

void toggleFullscreen(WindowKind fullscreenKind) {
  if (platformIsFullscreen()) {
    platformLeaveFullscreen();
    return;
  }
  if (fullscreenKind == WindowKind::Fullscreen && platformSetFullscreenMode(screenWidth, screenHeight))
    return;
  platformSetDesktopFullscreen();
}

bool createGlContext(int colourDepth, int width, int height, std::string &error) {
  (void)colourDepth;  // the depth of the mode is whatever the system gives
  if (!setUpPixelFormat(error)) return false;
  if (!initGlDefaults(width, height)) {
    error = "The OpenGL extension loader failed";
    return false;
  }
  int drawableWidth = 0, drawableHeight = 0;
  platformDrawableSize(drawableWidth, drawableHeight);
  letterboxViewport(drawableWidth, drawableHeight);
  return true;
}

bool setUpPixelFormat(std::string &error) {
  if (!platformChoosePixelFormat()) {
    error = "ChoosePixelFormat failed";
    return false;
  }
  std::string why;
  if (!platformCreateGlContext(why)) {
    error = "SetPixelFormat failed (" + why + ")";
    return false;
  }
  return true;
}

bool initGlDefaults(int width, int height) {
  glClearIndex(0);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  gluPerspective(45, static_cast<float>(width) / static_cast<float>(height), 1.0, 9.0);
  glMatrixMode(GL_MODELVIEW);
  GLenum result = glewInit();
  // Without GLX (the offscreen EGL context) GLEW reports that it found no GLX
  // display although it loaded every entry point.
  return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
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
  glViewport(r.x, r.y, r.width, r.height);
}

void resizeViewport(int width, int height) {
  // A resize can arrive before the context exists; it must do no harm then.
  if (!platformGlContextExists() || width <= 0 || height <= 0) return;
  letterboxViewport(width, height);
  ViewportRect r = letterboxRect(width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<float>(r.width) / static_cast<float>(r.height), static_cast<double>(0.1f),
                 10.0);
  glMatrixMode(GL_MODELVIEW);
}

void restoreDisplayMode() { platformLeaveFullscreen(); }
