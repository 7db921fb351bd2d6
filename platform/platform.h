// The window system: window, event queue, display modes, message boxes,
// title, counter and buffer swap, as the shell, the display code and the
// clock need them. With music.cpp (SDL_mixer), the only code of the program
// that talks to SDL.
#pragma once

#include <cstdint>
#include <string>

enum class WindowKind {
  Fullscreen,  // 800x600 exclusive fullscreen, desktop fullscreen as fallback
  Windowed,    // a resizable window of the requested size
  Desktop,     // fullscreen at the desktop's own resolution, no mode switch
  Offscreen,   // no window system at all (tests, stills, capture)
};

struct DisplayModeInfo {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};

// What the event pump hands the window procedure. A key that stands for a
// character arrives as Character with that code; the navigation keys, which
// have none, arrive as Key.
enum class PlatformEventKind { Resize, Character, Key, Close };

enum PlatformKey : int { kKeyLeft = 256, kKeyRight, kKeyPageUp, kKeyPageDown, kKeyHome };
// Modifier bits of a key event.
enum PlatformModifier : int { kModifierShift = 1, kModifierAlt = 2 };

struct PlatformEvent {
  PlatformEventKind kind;
  int a = 0;  // Resize: drawable width; Character: code; Key: PlatformKey
  int b = 0;  // Resize: drawable height; Character, Key: modifiers
  int c = 0;  // Character, Key: 1 for a repeat of a held key
};

// Starts SDL's video part. Offscreen selects SDL's offscreen driver, which
// needs no X server. Returns false with a message in `error`.
bool platformInit(WindowKind kind, std::string &error);
void platformShutdown();
// After an X error (one line printed, a close posted): the run has failed.
bool platformDisplayFailed();

// Creates the single window (hidden until platformShowWindow).
bool platformCreateWindow(const char *title, int width, int height, std::string &error);
void platformShowWindow();
void platformDestroyWindow();
bool platformWindowExists();

void platformHideCursor();
bool platformDesktopMode(DisplayModeInfo &mode);
// Exclusive fullscreen at width x height; false when the mode cannot be set,
// and on an X server without a window manager.
bool platformSetFullscreenMode(int width, int height);
// Borderless fullscreen at the desktop's own resolution. Where no window
// manager would act on the request (a bare X server), the window covers the
// screen itself: borderless, at the screen's origin and size.
bool platformSetDesktopFullscreen();
// Leaves fullscreen; SDL puts the desktop mode back.
void platformLeaveFullscreen();
bool platformIsFullscreen();

// Pixel format and GL context. platformChoosePixelFormat states the wanted
// format (double buffer, 16-bit depth, RGBA) and profile before the context
// exists: a compatibility context, an OpenGL 3.3 core one, or OpenGL ES 3.0.
// A context that could not be made may be asked for again with another
// profile on the same window.
enum class GlProfile { Compatibility, Core33, Es30 };
bool platformChoosePixelFormat(GlProfile profile);
bool platformCreateGlContext(std::string &error);
void platformDeleteGlContext();
bool platformGlContextExists();
void platformSwapBuffers();
void platformDrawableSize(int &width, int &height);

void platformSetTitle(const char *title);
std::string platformTitle();
// A modal message box titled "Error" where a window system runs (a live show
// that cannot start); nothing offscreen. The caller prints its own line.
void platformShowErrorDialog(const char *text);

// The folder that holds the running executable, without a trailing slash;
// empty when the system cannot tell.
std::string platformExecutableFolder();

int64_t platformCounter();
int64_t platformCounterFrequency();

// The event queue. Posted events go to the back of the queue.
bool platformPollEvent(PlatformEvent &event);
// Sleeps until an event is queued or `timeoutMs` has passed; takes nothing
// from the queue.
void platformWaitForEvent(int timeoutMs);
void platformPostClose();
// Takes back a close posted since the queue was last read (the looping show
// turns the end of the show into a new start).
void platformWithdrawClose();
