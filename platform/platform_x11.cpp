// Xlib under the platform layer: its errors, and whether a window manager
// runs. Xlib's own error handler prints a raw dump of several lines and ends
// the process (a window destroyed by another program, a visual the server
// cannot give). Ours prints one line, lets the show close as after a failure,
// and keeps the dump for VORLANTH_DEBUG=1. On an X server started bare (a
// kiosk's xinit) nothing acts on a fullscreen request; platform.cpp asks here
// whether that is so. Xlib is reached through the library SDL loads too, so
// the program does not link it.
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/library_output.h"
#include "platform/platform.h"

namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);

struct X11State {
  ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
  int (*getErrorText)(Display *, int, char *, int) = nullptr;
  Atom (*internAtom)(Display *, const char *, Bool) = nullptr;
  int (*getWindowProperty)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                           unsigned long *, unsigned char **) = nullptr;
  int (*free)(void *) = nullptr;
  int (*sync)(Display *, Bool) = nullptr;
  Window (*defaultRootWindow)(Display *) = nullptr;
  bool failed = false;
} x11;

template <typename Function>
void find(void *library, Function &function, const char *name) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

int onXError(Display *display, XErrorEvent *event) {
  if (libraryLinesWanted())
    std::fprintf(stderr, "vorlanth: X error %d, request %d.%d, resource 0x%lx\n", event->error_code,
                 event->request_code, event->minor_code, event->resourceid);
  if (x11.failed) return 0;
  x11.failed = true;
  char text[160] = "unknown error";
  if (x11.getErrorText) x11.getErrorText(display, event->error_code, text, sizeof text);
  std::fprintf(stderr, "vorlanth: the X server refused a request (%s); the show stops\n", text);
  platformPostClose();
  return 0;
}

int ignoreXError(Display *, XErrorEvent *) { return 0; }

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names; 0 for none.
Window checkWindowNamedBy(Display *display, Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  Window named = 0;
  if (x11.getWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                            &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = *reinterpret_cast<const Window *>(data);  // format 32 comes as longs
  if (data) x11.free(data);
  return named;
}

}  // namespace

void platformCatchX11Errors() {
  // The same library SDL loads for its X11 driver; without it there is no X.
  void *xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (!xlib) return;
  find(xlib, x11.setErrorHandler, "XSetErrorHandler");
  find(xlib, x11.getErrorText, "XGetErrorText");
  find(xlib, x11.internAtom, "XInternAtom");
  find(xlib, x11.getWindowProperty, "XGetWindowProperty");
  find(xlib, x11.free, "XFree");
  find(xlib, x11.sync, "XSync");
  find(xlib, x11.defaultRootWindow, "XDefaultRootWindow");
  if (x11.setErrorHandler) x11.setErrorHandler(onXError);
}

bool platformDisplayFailed() { return x11.failed; }

bool platformWindowManagerMissing(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!x11.setErrorHandler || !x11.internAtom || !x11.getWindowProperty || !x11.free || !x11.sync ||
      !x11.defaultRootWindow || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display *display = info.info.x11.display;
  // A window manager that follows EWMH names a check window on the root
  // window, and that window names itself.
  const Atom check = x11.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  // One that has ended leaves the root's property naming a window that is
  // gone: asking that window is an X error, which here is an answer and not
  // a failure of the show.
  const ErrorHandler before = x11.setErrorHandler(ignoreXError);
  const Window named = checkWindowNamedBy(display, x11.defaultRootWindow(display), check);
  const bool running = named != 0 && checkWindowNamedBy(display, named, check) == named;
  x11.sync(display, False);
  x11.setErrorHandler(before);
  return !running;
}
