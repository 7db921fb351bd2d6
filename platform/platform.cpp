// SDL2 behind the platform interface of platform.h. Holds the one window, the
// GL context and the custom event types; nothing outside app/ includes SDL.
#include "platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdio>

#include "platform/system.h"

// In platform_x11.cpp: one line of ours for an X error instead of Xlib's dump.
void platformCatchX11Errors();
// In platform_x11.cpp: true on an X server where no window manager runs, so
// that nothing would act on a fullscreen request. False off X.
bool platformWindowManagerMissing(SDL_Window *window);

namespace {

// Without a window manager the window covers the screen itself: borderless,
// at the screen's origin and size. `windowed` is where it goes back to.
struct ScreenCover {
  bool on = false;
  SDL_Rect windowed{};
};

// The one window, its GL context and what this layer remembers of them.
struct PlatformState {
  SDL_Window *window = nullptr;
  SDL_GLContext glContext = nullptr;
  WindowKind windowKind = WindowKind::Fullscreen;
  bool videoStarted = false;
  // A close request posted by the program itself (Escape, the end of the show).
  bool closePosted = false;
  ScreenCover cover;
} state;

bool coverScreen() {
  SDL_Rect screen;
  const int display = SDL_GetWindowDisplayIndex(state.window);
  if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) return false;
  if (!state.cover.on) {
    SDL_GetWindowPosition(state.window, &state.cover.windowed.x, &state.cover.windowed.y);
    SDL_GetWindowSize(state.window, &state.cover.windowed.w, &state.cover.windowed.h);
  }
  state.cover.on = true;
  SDL_SetWindowBordered(state.window, SDL_FALSE);
  SDL_SetWindowPosition(state.window, screen.x, screen.y);
  SDL_SetWindowSize(state.window, screen.w, screen.h);
  SDL_RaiseWindow(state.window);
  return true;
}

void uncoverScreen() {
  state.cover.on = false;
  SDL_SetWindowSize(state.window, state.cover.windowed.w, state.cover.windowed.h);
  SDL_SetWindowPosition(state.window, state.cover.windowed.x, state.cover.windowed.y);
  SDL_SetWindowBordered(state.window, SDL_TRUE);
}

bool keyEvent(const SDL_KeyboardEvent &key, PlatformEvent &event) {
  const SDL_Keycode sym = key.keysym.sym;
  int code = 0;
  switch (sym) {
    case SDLK_LEFT: code = kKeyLeft; break;
    case SDLK_RIGHT: code = kKeyRight; break;
    case SDLK_PAGEUP: code = kKeyPageUp; break;
    case SDLK_PAGEDOWN: code = kKeyPageDown; break;
    case SDLK_HOME: code = kKeyHome; break;
    default:
      if (sym <= 0 || sym >= 128) return false;
  }
  const int modifiers =
      ((key.keysym.mod & KMOD_SHIFT) ? kModifierShift : 0) | ((key.keysym.mod & KMOD_ALT) ? kModifierAlt : 0);
  event = {code ? PlatformEventKind::Key : PlatformEventKind::Character, code ? code : static_cast<int>(sym),
           modifiers, key.repeat ? 1 : 0};
  return true;
}

}  // namespace

bool platformInit(WindowKind kind, std::string &error) {
  state.windowKind = kind;
  // The program has its own main(), which SDL must be told about.
  SDL_SetMainReady();
  // A window needs a real display: left to itself SDL would fall back to its
  // offscreen driver and play the show into nothing. SDL_VIDEODRIVER, when
  // set, still decides. Without an offscreen driver with GL, "offscreen" is
  // a window that is never shown.
  bool realDisplayOnly = kind != WindowKind::Offscreen && !SDL_getenv("SDL_VIDEODRIVER");
  if (kind == WindowKind::Offscreen) {
    if (systemHasOffscreenDriver()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // No window to close: Ctrl-C and SIGTERM stop a still or a capture as they
    // stop any command-line program, instead of becoming close requests that
    // nothing offscreen reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  } else if (realDisplayOnly)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, systemDisplayDrivers());
  // The show must not pause when the window loses focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Before SDL's X11 start-up, which keeps the handler it finds and hands
  // errors on to it after its own safety net.
  if (kind != WindowKind::Offscreen) platformCatchX11Errors();
#ifndef _WIN32
  // The title is UTF-8 ("Vorlanth — 60 fps"); X11 converts it by the
  // character type of the locale, which in the C locale loses the dash.
  setlocale(LC_CTYPE, "C.UTF-8");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = realDisplayOnly ? systemNoDisplayMessage() : SDL_GetError();
    return false;
  }
  state.videoStarted = true;
  return true;
}

void platformShutdown() {
  platformDeleteGlContext();
  platformDestroyWindow();
  if (state.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  state.videoStarted = false;
}

bool platformCreateWindow(const char *title, int width, int height, std::string &error) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (state.windowKind == WindowKind::Windowed) flags |= SDL_WINDOW_RESIZABLE;
  state.window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!state.window) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

void platformShowWindow() {
  if (state.window && state.windowKind != WindowKind::Offscreen) {
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
  }
}

void platformDestroyWindow() {
  if (state.window) SDL_DestroyWindow(state.window);
  state.window = nullptr;
  state.cover = {};
}

bool platformWindowExists() { return state.window != nullptr; }

void platformHideCursor() { SDL_ShowCursor(SDL_DISABLE); }

bool platformDesktopMode(DisplayModeInfo &mode) {
  SDL_DisplayMode m;
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  mode.width = m.w;
  mode.height = m.h;
  mode.refreshRate = m.refresh_rate;
  return true;
}

bool platformSetFullscreenMode(int width, int height) {
  // Without a window manager the mode would change under a window left where
  // it was; the caller's fallback covers the screen instead.
  if (!state.window || platformWindowManagerMissing(state.window)) return false;
  SDL_DisplayMode wanted{};
  wanted.w = width;
  wanted.h = height;
  SDL_DisplayMode closest;
  if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || closest.w != width || closest.h != height)
    return false;
  if (SDL_SetWindowDisplayMode(state.window, &closest) != 0) return false;
  return SDL_SetWindowFullscreen(state.window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool platformSetDesktopFullscreen() {
  if (!state.window) return false;
  if (platformWindowManagerMissing(state.window)) return coverScreen();
  return SDL_SetWindowFullscreen(state.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void platformLeaveFullscreen() {
  if (!state.window || state.windowKind == WindowKind::Offscreen) return;
  if (state.cover.on)
    uncoverScreen();
  else
    SDL_SetWindowFullscreen(state.window, 0);
}

bool platformIsFullscreen() {
  return state.window && (state.cover.on || (SDL_GetWindowFlags(state.window) &
                                             (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0);
}

bool platformChoosePixelFormat(GlProfile profile) {
  // The legacy drawing needs a compatibility context; the modern one asks for
  // 3.3 core, forward-compatible as some systems offer it only that way, or
  // for OpenGL ES 3.0 (Mesa gives it through GLX's ES profile or EGL).
  SDL_GL_ResetAttributes();
  if (profile == GlProfile::Core33) {
    if (SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG) != 0)
      return false;
  } else if (profile == GlProfile::Es30) {
    if (SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) != 0 ||
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0) != 0)
      return false;
  } else if (SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) != 0) {
    return false;
  }
  return SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0 &&
         SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16) == 0 && SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) == 0 &&
         SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) == 0 && SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) == 0;
}

bool platformCreateGlContext(std::string &error) {
  if (!state.window) {
    error = "no window";
    return false;
  }
  state.glContext = SDL_GL_CreateContext(state.window);
  if (!state.glContext) {
    error = SDL_GetError();
    return false;
  }
  if (SDL_GL_MakeCurrent(state.window, state.glContext) != 0) {
    error = SDL_GetError();
    platformDeleteGlContext();
    return false;
  }
  // No vertical sync: frames follow each other as fast as the swap allows.
  SDL_GL_SetSwapInterval(0);
  return true;
}

void platformDeleteGlContext() {
  if (state.glContext) SDL_GL_DeleteContext(state.glContext);
  state.glContext = nullptr;
}

bool platformGlContextExists() { return state.glContext != nullptr; }

void platformSwapBuffers() {
  if (state.window && state.glContext) SDL_GL_SwapWindow(state.window);
}

void platformDrawableSize(int &width, int &height) {
  width = height = 0;
  if (state.window) SDL_GL_GetDrawableSize(state.window, &width, &height);
}

void platformSetTitle(const char *title) {
  if (state.window) SDL_SetWindowTitle(state.window, title);
}

std::string platformTitle() { return state.window ? SDL_GetWindowTitle(state.window) : ""; }

void platformShowErrorDialog(const char *text) {
  if (state.windowKind != WindowKind::Offscreen && state.videoStarted)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr);
}

std::string platformExecutableFolder() {
  // On Linux SDL follows /proc/self/exe, so a symbolic link to the program
  // leads to the folder of the real file.
  char *base = SDL_GetBasePath();
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  const size_t last = folder.find_last_not_of(systemPathSeparators());
  folder.resize(last == std::string::npos ? std::min<size_t>(folder.size(), 1) : last + 1);
  return folder;
}

int64_t platformCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

int64_t platformCounterFrequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

void platformWaitForEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

bool platformPollEvent(PlatformEvent &event) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      event = {PlatformEventKind::Close};
      return true;
    }
    if (e.type == SDL_KEYDOWN && keyEvent(e.key, event)) return true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        event = {PlatformEventKind::Close};
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        event = {PlatformEventKind::Resize};
        platformDrawableSize(event.a, event.b);
        return true;
      }
    }
  }
  // The posted close is the last event of the queue. It is kept here rather
  // than pushed to SDL, which holds events pushed while its queue is being
  // read back until the next frame: an Escape before the GL context exists
  // would then let the whole start-up run before the close.
  if (state.closePosted) {
    state.closePosted = false;
    event = {PlatformEventKind::Close};
    return true;
  }
  return false;
}

void platformPostClose() { state.closePosted = true; }

void platformWithdrawClose() { state.closePosted = false; }
