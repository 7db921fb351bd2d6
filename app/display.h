// Display mode and OpenGL context: fullscreen at 800x600 (desktop fullscreen
// with a letterboxed 4:3 picture when the mode cannot be set), the context
// with the drawing interface's back end and its defaults, the viewport, and
// the desktop mode put back at exit.
#pragma once

#include <string>

#include "platform/platform.h"
#include "render/gfx.h"

// The display mode of `kind`, then the GL context for `backend`; false with
// the reason in `error` ("ChoosePixelFormat failed") when the context cannot
// be made.
bool enterFullscreen(WindowKind kind, gfx::Backend backend, std::string &error);
// Between a window and fullscreen, back and forth: fullscreen is the 800x600
// mode (desktop fullscreen where it cannot be set) or, for Desktop, the
// desktop's own resolution. The resize that follows moves the viewport.
void toggleFullscreen(WindowKind fullscreenKind);
// The context, the drawing interface on it and the defaults: depth test on,
// the 45-degree start projection for a width x height picture, the
// letterboxed viewport.
bool createGlContext(int width, int height, gfx::Backend backend, std::string &error);
void resizeViewport(int width, int height);
void restoreDisplayMode();

// The largest 4:3 rectangle centred in width x height: the picture keeps its
// shape in any window. Sets the viewport.
void letterboxViewport(int width, int height);
struct ViewportRect {
  int x, y, width, height;
};
ViewportRect letterboxRect(int width, int height);
