// The drawing interface's front end: the one context (the back end and the
// render layer's state), set-up and shutdown, and the operations handed to
// the back end. Before set-up, and after shutdown, every operation does
// nothing and every query answers nothing.
#include "render/gfx.h"

#include "platform/gl.h"

#include <memory>

#include "render/gfx_backend.h"
#include "render/render_context.h"

namespace gfx {
namespace {

struct Context {
  Backend kind = Backend::Legacy;
  std::unique_ptr<BackendImpl> backend;
  RenderContext render;
};
Context context;

BackendImpl *impl() { return context.backend.get(); }

// The back end of `description` on the current GL context (none for the
// recording back end); null with one line in `error`.
std::unique_ptr<BackendImpl> makeBackend(const Description &description, std::string &error) {
  const Backend kind = description.backend;
  if (kind == Backend::Recording) return makeRecordingBackend(description.width, description.height);
#ifdef __EMSCRIPTEN__
  // WebGL 2 has every entry point linked in, and no fixed pipeline: a
  // browser always draws with the modern back end.
  return makeModernBackend(GlslTarget::Es300, error);
#else
  const bool modern = kind != Backend::Legacy;
  // A core or ES context lists its extensions one by one; GLEW is told to
  // load every entry point its version promises.
  glewExperimental = modern ? GL_TRUE : GL_FALSE;
  const GLenum loaded = glewInit();
  // Without GLX (the offscreen EGL context) GLEW reports that it found no GLX
  // display although it loaded every entry point.
  if (loaded != GLEW_OK && loaded != GLEW_ERROR_NO_GLX_DISPLAY) {
    error = "The OpenGL extension loader failed";
    return nullptr;
  }
  // GLEW's start-up asks a core context for things it no longer has; the
  // errors it leaves are not the drawing's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  if (!modern) return makeLegacyBackend(error);
  return makeModernBackend(kind == Backend::Gles ? GlslTarget::Es300 : GlslTarget::Desktop330, error);
#endif
}

}  // namespace

BackendImpl *currentBackend() { return impl(); }

bool parseBackend(const std::string &text, Backend &backend) {
  for (Backend b : {Backend::Auto, Backend::Legacy, Backend::Modern, Backend::Gles})
    if (text == backendName(b)) {
      backend = b;
      return true;
    }
  return false;
}

const char *backendName(Backend backend) {
  switch (backend) {
    case Backend::Auto: return "auto";
    case Backend::Legacy: return "legacy";
    case Backend::Modern: return "modern";
    case Backend::Recording: return "recording";
    case Backend::Gles: break;
  }
  return "gles";
}

bool setup(const Description &description, std::string &error) {
  shutdown();
  std::unique_ptr<BackendImpl> backend = makeBackend(description, error);
  if (!backend) return false;
#ifdef __EMSCRIPTEN__
  context.kind = description.backend == Backend::Recording ? Backend::Recording : Backend::Modern;
#else
  context.kind = description.backend;
#endif
  context.backend = std::move(backend);
  context.render = RenderContext{};
  context.render.screenWidth = description.width;
  context.render.screenHeight = description.height;
  return true;
}

void shutdown() {
  context.backend.reset();
  context.render = RenderContext{};
}

bool isSetUp() { return impl() != nullptr; }
Backend backend() { return context.kind; }

namespace {

void identityMatrix(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

ProgramBuild noContextBuild() {
  ProgramBuild none;
  none.log = "no drawing context";
  return none;
}

}  // namespace

#define VORLANTH_GFX_FORWARD(result, name, parameters, arguments, otherwise) \
  result name parameters {                                                   \
    if (BackendImpl *active = impl()) return active->name arguments;         \
    return otherwise;                                                        \
  }
VORLANTH_GFX_OPERATIONS(VORLANTH_GFX_FORWARD)
#undef VORLANTH_GFX_FORWARD

void sendMeshRun(BackendImpl &backend, const MeshRun &run) {
  backend.begin(Primitive::Triangles);
  for (int face = run.firstFace; face < run.endFace; ++face)
    for (int corner = 0; corner < 3; ++corner) {
      const int v = run.faces[face][corner];
      const float u = run.texCoords[v][0], t = run.texCoords[v][1];
      if (run.bothUnits) {
        backend.texCoord(0, u, t);
        backend.texCoord(1, u, t);
      } else {
        backend.texCoord(u, t);
      }
      const Vector3 &n = run.normals[v], &a = run.positions[v];
      backend.normal(n.x, n.y, n.z);
      if (run.morphPositions) {
        const Vector3 &b = run.morphPositions[v];
        const float keep = 1 - run.morphWeight, weight = run.morphWeight;
        backend.vertex(keep * a.x + weight * b.x, keep * a.y + weight * b.y, keep * a.z + weight * b.z);
      } else {
        backend.vertex(a.x, a.y, a.z);
      }
    }
  backend.end();
}

void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ}, centre[3] = {centreX, centreY, centreZ}, up[3] = {upX, upY, upZ};
  lookAt(eye, centre, up);
}

}  // namespace gfx

RenderContext &renderContext() { return gfx::context.render; }
