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

}  // namespace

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
    case Backend::Gles: break;
  }
  return "gles";
}

bool setup(const Description &description, std::string &error) {
  shutdown();
#ifdef __EMSCRIPTEN__
  // WebGL 2 has every entry point linked in, and no fixed pipeline: a
  // browser always draws with the modern back end.
  const Backend kind = Backend::Modern;
  std::unique_ptr<BackendImpl> backend = makeModernBackend(GlslTarget::Es300, error);
#else
  const Backend kind = description.backend;
  const bool modern = kind != Backend::Legacy;
  // A core or ES context lists its extensions one by one; GLEW is told to
  // load every entry point its version promises.
  glewExperimental = modern ? GL_TRUE : GL_FALSE;
  const GLenum loaded = glewInit();
  // Without GLX (the offscreen EGL context) GLEW reports that it found no GLX
  // display although it loaded every entry point.
  if (loaded != GLEW_OK && loaded != GLEW_ERROR_NO_GLX_DISPLAY) {
    error = "The OpenGL extension loader failed";
    return false;
  }
  // GLEW's start-up asks a core context for things it no longer has; the
  // errors it leaves are not the drawing's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  std::unique_ptr<BackendImpl> backend =
      !modern ? makeLegacyBackend(error)
              : makeModernBackend(kind == Backend::Gles ? GlslTarget::Es300 : GlslTarget::Desktop330, error);
#endif
  if (!backend) return false;
  context.kind = kind;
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

void begin(Primitive primitive) {
  if (BackendImpl *b = impl()) b->begin(primitive);
}
void end() {
  if (BackendImpl *b = impl()) b->end();
}
void colour(uint8_t r, uint8_t g, uint8_t b) {
  if (BackendImpl *i = impl()) i->colour(r, g, b);
}
void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (BackendImpl *i = impl()) i->colour(r, g, b, a);
}
void colourFloat(float r, float g, float b) {
  if (BackendImpl *i = impl()) i->colourFloat(r, g, b);
}
void texCoord(float s, float t) {
  if (BackendImpl *b = impl()) b->texCoord(s, t);
}
void texCoord(int unit, float s, float t) {
  if (BackendImpl *b = impl()) b->texCoord(unit, s, t);
}
void normal(float x, float y, float z) {
  if (BackendImpl *b = impl()) b->normal(x, y, z);
}
void vertex(float x, float y) {
  if (BackendImpl *b = impl()) b->vertex(x, y);
}
void vertex(float x, float y, float z) {
  if (BackendImpl *b = impl()) b->vertex(x, y, z);
}

void matrixMode(MatrixStack stack) {
  if (BackendImpl *b = impl()) b->matrixMode(stack);
}
void pushMatrix() {
  if (BackendImpl *b = impl()) b->pushMatrix();
}
void popMatrix() {
  if (BackendImpl *b = impl()) b->popMatrix();
}
void loadIdentity() {
  if (BackendImpl *b = impl()) b->loadIdentity();
}
void loadMatrix(const float m[16]) {
  if (BackendImpl *b = impl()) b->loadMatrix(m);
}
void translate(float x, float y, float z) {
  if (BackendImpl *b = impl()) b->translate(x, y, z);
}
void rotate(float degrees, float x, float y, float z) {
  if (BackendImpl *b = impl()) b->rotate(degrees, x, y, z);
}
void scale(float x, float y, float z) {
  if (BackendImpl *b = impl()) b->scale(x, y, z);
}
void perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  if (BackendImpl *b = impl()) b->perspective(fovyDegrees, aspect, zNear, zFar);
}
void ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
  if (BackendImpl *b = impl()) b->ortho(left, right, bottom, top, zNear, zFar);
}
void ortho2D(double left, double right, double bottom, double top) {
  if (BackendImpl *b = impl()) b->ortho2D(left, right, bottom, top);
}
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ}, centre[3] = {centreX, centreY, centreZ}, up[3] = {upX, upY, upZ};
  if (BackendImpl *b = impl()) b->lookAt(eye, centre, up);
}
void currentMatrix(MatrixStack stack, float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  if (BackendImpl *b = impl()) b->currentMatrix(stack, m);
}

void enable(Capability capability) {
  if (BackendImpl *b = impl()) b->setEnabled(capability, true);
}
void disable(Capability capability) {
  if (BackendImpl *b = impl()) b->setEnabled(capability, false);
}
void blendFunc(BlendFactor source, BlendFactor destination) {
  if (BackendImpl *b = impl()) b->blendFunc(source, destination);
}
void depthMask(bool write) {
  if (BackendImpl *b = impl()) b->depthMask(write);
}
void frontFace(Winding front) {
  if (BackendImpl *b = impl()) b->frontFace(front);
}
void shadeModel(Shading shading) {
  if (BackendImpl *b = impl()) b->shadeModel(shading);
}
void preferNicestSmoothing() {
  if (BackendImpl *b = impl()) b->preferNicestSmoothing();
}
void scissor(int x, int y, int width, int height) {
  if (BackendImpl *b = impl()) b->scissor(x, y, width, height);
}
void viewport(const Rect &rect) {
  if (BackendImpl *b = impl()) b->viewport(rect);
}
Rect currentViewport() {
  BackendImpl *b = impl();
  return b ? b->currentViewport() : Rect{};
}
void resetCapabilities() {
  if (BackendImpl *b = impl()) b->resetCapabilities();
}
void pushAllState() {
  if (BackendImpl *b = impl()) b->pushAllState();
}
void popAllState() {
  if (BackendImpl *b = impl()) b->popAllState();
}

void clearColour(float r, float g, float b, float a) {
  if (BackendImpl *i = impl()) i->clearColour(r, g, b, a);
}
void clearDefaults() {
  if (BackendImpl *b = impl()) b->clearDefaults();
}
void clear(bool colour, bool depth) {
  if (BackendImpl *b = impl()) b->clear(colour, depth);
}
void flush() {
  if (BackendImpl *b = impl()) b->flush();
}
void finish() {
  if (BackendImpl *b = impl()) b->finish();
}
void readPixels(const Rect &rect, uint8_t *rgba) {
  if (BackendImpl *b = impl()) b->readPixels(rect, rgba);
}

void activeTexture(int unit) {
  if (BackendImpl *b = impl()) b->activeTexture(unit);
}
void textureEnv(TextureEnv env) {
  if (BackendImpl *b = impl()) b->textureEnv(env);
}
void bindTexture(uint32_t name) {
  if (BackendImpl *b = impl()) b->bindTexture(name);
}
uint32_t newTextureName() {
  BackendImpl *b = impl();
  return b ? b->newTextureName() : 0;
}
void uploadTexture(uint32_t name, const TextureImage &image) {
  if (BackendImpl *b = impl()) b->uploadTexture(name, image);
}
void magnifyLinear() {
  if (BackendImpl *b = impl()) b->magnifyLinear();
}

bool hasShaderPrograms() {
  BackendImpl *b = impl();
  return b && b->hasShaderPrograms();
}
ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource) {
  BackendImpl *b = impl();
  if (b) return b->buildProgram(vertexSource, fragmentSource);
  ProgramBuild none;
  none.log = "no drawing context";
  return none;
}
void useProgram(Program program) {
  if (BackendImpl *b = impl()) b->useProgram(program);
}
int uniformLocation(Program program, const char *name) {
  BackendImpl *b = impl();
  return b && program ? b->uniformLocation(program, name) : -1;
}
void uniform(int location, const float value[4]) {
  if (BackendImpl *b = impl()) b->uniform(location, value);
}
void uniform(int location, int value) {
  if (BackendImpl *b = impl()) b->uniform(location, value);
}

bool hasRenderTargets() {
  BackendImpl *b = impl();
  return b && b->hasRenderTargets();
}
uint32_t renderTarget(uint32_t target, int width, int height, bool topRowFirst) {
  BackendImpl *b = impl();
  return b ? b->renderTarget(target, width, height, topRowFirst) : 0;
}
void bindRenderTarget(uint32_t target) {
  if (BackendImpl *b = impl()) b->bindRenderTarget(target);
}
void blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) {
  if (BackendImpl *b = impl()) b->blitToWindow(target, width, height, into, clearAround);
}

}  // namespace gfx

RenderContext &renderContext() { return gfx::context.render; }
