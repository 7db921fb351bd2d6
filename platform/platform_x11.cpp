// Xlib's errors under the platform layer: Xlib's own handler prints a raw
// dump of several lines and ends the process (a window destroyed by another
// program, a visual the server cannot give). Ours prints one line, lets the
// show close as after a failure, and keeps the dump for VORLANTH_DEBUG=1.
// Xlib is reached through the library SDL loads too, so the program does not
// link it.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/library_output.h"
#include "platform/platform.h"

namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using GetErrorText = int (*)(Display *, int, char *, int);

struct X11Errors {
  GetErrorText getErrorText = nullptr;
  bool failed = false;
} x11;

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

}  // namespace

void platformCatchX11Errors() {
  // The same library SDL loads for its X11 driver; without it there is no X.
  void *xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (!xlib) return;
  auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
  x11.getErrorText = reinterpret_cast<GetErrorText>(dlsym(xlib, "XGetErrorText"));
  if (setHandler) setHandler(onXError);
}

bool platformDisplayFailed() { return x11.failed; }
