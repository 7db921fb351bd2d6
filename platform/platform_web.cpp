// The browser behind the platform interface of platform.h, through
// Emscripten's html5.h: the page's canvas as the window, a WebGL 2 context on
// it, the keys and the canvas's size as events, fullscreen, and the clock's
// counter (the audio clock while the music plays and its time is sane, the
// page's clock otherwise). The page (web/page.js) gives the canvas and the
// stage that goes fullscreen; nothing here blocks, as a browser's frame must
// return.
#include "platform/platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>
#include <deque>

namespace {

constexpr const char *kCanvas = "#canvas";

struct WebPlatform {
  WindowKind kind = WindowKind::Windowed;
  bool windowMade = false;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::string title;
  std::deque<PlatformEvent> events;
  bool closePosted = false;
  // The page's time spent hidden, and when it was hidden last (-1: shown).
  double hiddenMs = 0;
  double hiddenSince = -1;
};
WebPlatform web;

// The keys the player knows; anything else stays the browser's.
int keyCode(const EmscriptenKeyboardEvent &key, bool &named) {
  static const struct {
    const char *name;
    int code;
    bool named;
  } kKeys[] = {{"ArrowLeft", kKeyLeft, true}, {"ArrowRight", kKeyRight, true},
               {"PageUp", kKeyPageUp, true},  {"PageDown", kKeyPageDown, true},
               {"Home", kKeyHome, true},      {"Tab", '\t', false},
               {"Enter", '\r', false}};
  for (const auto &k : kKeys)
    if (std::strcmp(key.key, k.name) == 0) {
      named = k.named;
      return k.code;
    }
  named = false;
  // One printable character: letters arrive lower-case, as SDL's key codes do.
  if (key.key[0] > ' ' - 1 && key.key[0] < 127 && key.key[1] == 0)
    return std::tolower(static_cast<unsigned char>(key.key[0]));
  return 0;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent *key, void *) {
  // Held with Control or Meta, a key is the browser's (reload, copy, ...).
  if (key->ctrlKey || key->metaKey) return EM_FALSE;
  bool named = false;
  const int code = keyCode(*key, named);
  if (code == 0) return EM_FALSE;
  const int modifiers = (key->shiftKey ? kModifierShift : 0) | (key->altKey ? kModifierAlt : 0);
  web.events.push_back(
      {named ? PlatformEventKind::Key : PlatformEventKind::Character, code, modifiers, key->repeat ? 1 : 0});
  return EM_TRUE;  // Space, Tab and the arrows do not scroll or move the focus
}

// The canvas's backing store at the window's own resolution (CSS size times
// the device's pixel ratio); offscreen it keeps the size it was made with.
void fitCanvas() {
  if (web.kind == WindowKind::Offscreen) return;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = static_cast<int>(cssWidth * ratio + 0.5),
            height = static_cast<int>(cssHeight * ratio + 0.5);
  int oldWidth = 0, oldHeight = 0;
  emscripten_get_canvas_element_size(kCanvas, &oldWidth, &oldHeight);
  if (width <= 0 || height <= 0 || (width == oldWidth && height == oldHeight)) return;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  web.events.push_back({PlatformEventKind::Resize, width, height});
}

EM_BOOL onResize(int, const EmscriptenUiEvent *, void *) {
  fitCanvas();
  return EM_FALSE;
}

EM_BOOL onFullscreen(int, const EmscriptenFullscreenChangeEvent *, void *) {
  fitCanvas();
  return EM_FALSE;
}

// A hidden page draws no frames and the page suspends its sound; the time
// it stays hidden is taken out of the page's clock, which the counter
// follows meanwhile, so the show comes back where it was.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent *change, void *) {
  const double now = emscripten_get_now();
  if (change->hidden) {
    web.hiddenSince = now;
  } else if (web.hiddenSince >= 0) {
    web.hiddenMs += now - web.hiddenSince;
    web.hiddenSince = -1;
  }
  return EM_FALSE;
}

// clang-format off
// The page's fullscreen: the stage that holds the canvas and the page's
// lines, so that they stay over the picture.
EM_JS(void, webRequestFullscreen, (), {
  const stage = document.getElementById('stage') || Module['canvas'];
  if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
});
EM_JS(void, webLeaveFullscreen, (), {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
});
EM_JS(int, webIsFullscreen, (), { return document.fullscreenElement ? 1 : 0; });

// Microseconds: while the music plays (platform/music_web.cpp) and its
// context gives a time to trust, the context's output clock, so that the
// picture follows what is heard; otherwise the page's own clock less the
// time it was hidden (the audio clock is not followed while the page is
// hidden: a browser may take its time to suspend the sound). Where one
// gives way to the other the counter goes on from where it was, and it
// never goes back.
EM_JS(double, webCounterMicroseconds, (double pageMs), {
  const clock = Module['vorlanthAudioClock'];
  const heard = clock ? clock() : null;
  const fromAudio = heard !== null, reading = fromAudio ? heard * 1e6 : pageMs * 1e3;
  const counter = Module['vorlanthCounter'] || (Module['vorlanthCounter'] = {fromAudio, offset : 0, value : reading});
  if (counter.fromAudio != fromAudio) {
    counter.fromAudio = fromAudio;
    counter.offset = counter.value - reading;
  }
  counter.value = Math.max(counter.value, reading + counter.offset);
  return counter.value;
});

// clang-format on

}  // namespace

bool platformInit(WindowKind kind, std::string &error) {
  web = WebPlatform{};
  web.kind = kind;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onFullscreen);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  return true;
}

void platformShutdown() {
  platformDeleteGlContext();
  platformDestroyWindow();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

bool platformDisplayFailed() { return false; }

bool platformCreateWindow(const char *title, int width, int height, std::string &error) {
  web.windowMade = true;
  if (web.kind == WindowKind::Offscreen)
    emscripten_set_canvas_element_size(kCanvas, width, height);
  else
    fitCanvas();
  // The size the canvas starts with is not a change the show must hear of.
  web.events.clear();
  platformSetTitle(title);
  return true;
}

void platformShowWindow() {}
void platformDestroyWindow() { web.windowMade = false; }
bool platformWindowExists() { return web.windowMade; }
void platformHideCursor() {}

bool platformDesktopMode(DisplayModeInfo &mode) {
  emscripten_get_canvas_element_size(kCanvas, &mode.width, &mode.height);
  return true;
}

// A browser has no display modes: fullscreen is the page's.
bool platformSetFullscreenMode(int, int) { return false; }

bool platformSetDesktopFullscreen() {
  webRequestFullscreen();
  return true;
}

void platformLeaveFullscreen() { webLeaveFullscreen(); }
bool platformIsFullscreen() { return webIsFullscreen() != 0; }

// A WebGL 2 context is what both profiles get; the legacy drawing is not built.
bool platformChoosePixelFormat(GlProfile) { return true; }

bool platformCreateGlContext(std::string &error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  web.context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (web.context <= 0) {
    error = "this browser gives no WebGL 2";
    web.context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(web.context);
  return true;
}

void platformDeleteGlContext() {
  if (web.context) emscripten_webgl_destroy_context(web.context);
  web.context = 0;
}

bool platformGlContextExists() { return web.context != 0; }

// The browser shows the canvas when the frame's callback returns.
void platformSwapBuffers() {}

void platformDrawableSize(int &width, int &height) {
  width = height = 0;
  if (web.windowMade) emscripten_get_canvas_element_size(kCanvas, &width, &height);
}

void platformSetTitle(const char *title) {
  web.title = title;
  emscripten_set_window_title(title);
}

std::string platformTitle() { return web.title; }

// The page shows the program's lines itself.
void platformShowErrorDialog(const char *) {}

// The page puts the data in the working directory.
std::string platformExecutableFolder() { return ""; }

int64_t platformCounter() {
  // The page's clock stands still while the page is hidden.
  const double pageMs = (web.hiddenSince >= 0 ? web.hiddenSince : emscripten_get_now()) - web.hiddenMs;
  return static_cast<int64_t>(webCounterMicroseconds(pageMs));
}
int64_t platformCounterFrequency() { return 1000000; }

bool platformPollEvent(PlatformEvent &event) {
  if (!web.events.empty()) {
    event = web.events.front();
    web.events.pop_front();
    return true;
  }
  if (web.closePosted) {
    web.closePosted = false;
    event = {PlatformEventKind::Close};
    return true;
  }
  return false;
}

// A browser's frame must not wait: the next one comes with the display.
void platformWaitForEvent(int) {}
void platformPostClose() { web.closePosted = true; }
void platformWithdrawClose() { web.closePosted = false; }
