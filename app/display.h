// Display mode and OpenGL context: fullscreen at 800x600 (desktop fullscreen
// with a letterboxed 4:3 picture when the mode cannot be set), the context and
// its defaults, the viewport, and the desktop mode put back at exit.
#pragma once

#include <string>

#include "platform/platform.h"

extern DisplayModeInfo savedDisplayMode;

// The display mode of `kind`, then the GL context; false with the reason in
// `error` ("ChoosePixelFormat failed") when the context cannot be made.
bool enterFullscreen(WindowKind kind, std::string &error);
// Between a window and fullscreen, back and forth: fullscreen is the 800x600
// mode (desktop fullscreen where it cannot be set) or, for Desktop, the
// desktop's own resolution. The resize that follows moves the viewport.
void toggleFullscreen(WindowKind fullscreenKind);
bool createGlContext(int colourDepth, int width, int height, std::string &error);
bool setUpPixelFormat(std::string &error);
bool initGlDefaults(int width, int height);
void resizeViewport(int width, int height);
void restoreDisplayMode();

// The largest 4:3 rectangle centred in width x height: the picture keeps its
// shape in any window. Sets the GL viewport.
void letterboxViewport(int width, int height);
struct ViewportRect {
  int x, y, width, height;
};
ViewportRect letterboxRect(int width, int height);
