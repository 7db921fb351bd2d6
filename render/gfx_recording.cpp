// The recording back end (render/gfx_recording.h).
#include "render/gfx_recording.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "render/gfx_backend.h"

namespace gfx {

// Texture2D answers for the active unit alone: with unit 1 active, texture2D[1] is read whatever
// unit 0 holds. ScissorTest leaves the switch and takes the final return, so every path yields a
// value without a default case.
bool PipelineState::enabled(Capability capability) const {
  switch (capability) {
    case Capability::Blend: return blend;
    case Capability::DepthTest: return depthTest;
    case Capability::CullFace: return cullFace;
    case Capability::Texture2D: return texture2D[activeUnit];
    case Capability::ScissorTest: break;
  }
  return scissorTest;
}

// Gives the stack for `which` whatever matrixMode has selected. The slots must agree with
// RecordingBackend::index(): with unit 1 active, Texture gives stacks[3].
const std::vector<Matrix4> &RecordedState::stack(MatrixStack which) const {
  switch (which) {
    case MatrixStack::Modelview: return stacks[0];
    case MatrixStack::Projection: return stacks[1];
    case MatrixStack::Texture: break;
  }
  return stacks[2 + activeUnit];
}

namespace {

// The arguments of a call as text: numbers as C++ writes them (floats with
// the digits that tell them apart), enums as their values, a rectangle as
// its four numbers, an image as its size.
void put(std::string &out, double value) {
  char text[32];
  // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001, while 1
  // stays 1. A double that needs more digits is rounded in the text.
  std::snprintf(text, sizeof text, "%.9g", value);
  out += text;
}
void put(std::string &out, const char *text) { out += text ? text : "null"; }
// Shader sources come through here, so a call's text holds their length and not their contents.
void put(std::string &out, const std::string &text) { out += "<" + std::to_string(text.size()) + " bytes>"; }
void put(std::string &out, const Rect &r) {
  out += std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
         std::to_string(r.height);
}
void put(std::string &out, const TextureImage &image) {
  out += std::to_string(image.width) + "x" + std::to_string(image.height);
}
// Without the pointer overloads a pointer would convert to bool and be written as "true". The
// elements are not written, so the values of a loaded matrix have to be read from the recorded
// state.
void put(std::string &out, const float *values) { out += values ? "[...]" : "null"; }
void put(std::string &out, const double *values) { out += values ? "[...]" : "null"; }
void put(std::string &out, uint8_t *bytes) { out += bytes ? "[...]" : "null"; }
// The enable_if keeps this template out of the overload choice for anything but an enum.
template <typename Enum, typename = std::enable_if_t<std::is_enum_v<Enum>>>
void put(std::string &out, Enum value) {
  out += std::to_string(static_cast<int>(value));
}
void put(std::string &out, bool value) { out += value ? "true" : "false"; }
void put(std::string &out, int value) { out += std::to_string(value); }
void put(std::string &out, uint32_t value) { out += std::to_string(value); }
// to_string promotes the byte to int, so 65 is written as "65" and not as the letter A.
void put(std::string &out, uint8_t value) { out += std::to_string(value); }
void put(std::string &out, float value) { put(out, static_cast<double>(value)); }

// Joins the arguments from left to right with ", ", picking a put overload for each:
// callText("scissor", 0, 0, 64, 32) gives "scissor(0, 0, 64, 32)", and no arguments give "end()".
// A put for a built-in type must be declared above this template to be found here.
template <typename... Arguments>
std::string callText(const char *name, const Arguments &...arguments) {
  std::string text = std::string(name) + "(";
  bool first = true;
  ((text += first ? "" : ", ", first = false, put(text, arguments)), ...);
  return text + ")";
}

// Stack depths as Mesa's fixed pipeline has them.
constexpr size_t kDepth[] = {32, 32, 10, 10};

// Each operation first writes its text through write or changeState, then updates state_ as GL
// would. begin copies that state into a new primitive, and each vertex copies the current
// attributes into the last primitive. Misuses are counted and never stop the caller.
class RecordingBackend final : public BackendImpl {
 public:
  // Both boxes start as the whole window, as in a new GL context.
  RecordingBackend(int width, int height) { state_.viewport = state_.scissorBox = {0, 0, width, height}; }
  const RecordedState &state() const { return state_; }
  Recording &record() { return record_; }

  void begin(Primitive primitive) override {
    if (inside_) ++record_.misuses;
    RecordedPrimitive p;
    p.kind = primitive;
    // Taken before write adds the entry, so it is the index of this begin itself: after five calls
    // it is 5, and calls[5] is the begin.
    p.call = record_.calls.size();
    // Copies only the PipelineState part. The matrix mode and the stacks stay behind, which is why
    // the top matrices are copied one by one below.
    p.state = state_;
    p.modelview = state_.stacks[0].back();
    p.projection = state_.stacks[1].back();
    for (int u = 0; u < RecordedState::kUnits; ++u) p.texture[u] = state_.stacks[2 + u].back();
    write("begin", primitive);
    // A nested begin, which GL rejects, draws into the primitive begun.
    if (!inside_) record_.primitives.push_back(std::move(p));
    inside_ = true;
  }
  void end() override {
    write("end");
    if (!inside_) ++record_.misuses;
    inside_ = false;
  }
  // Recorded through the four-value form, so the text shows an alpha of 255.
  void colour(uint8_t r, uint8_t g, uint8_t b) override { colour(r, g, b, 255); }
  void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override {
    write("colour", r, g, b, a);
    // Bytes map to 0 to 1, so 255 gives exactly 1 and 51 gives 0.2.
    const float c[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    std::memcpy(state_.colour, c, sizeof c);
  }
  void colourFloat(float r, float g, float b) override {
    write("colourFloat", r, g, b);
    // Alpha becomes 1, so one set by an earlier colour call does not last.
    const float c[4] = {r, g, b, 1};
    std::memcpy(state_.colour, c, sizeof c);
  }
  void texCoord(float s, float t) override {
    write("texCoord", s, t);
    // The form without a unit sets unit 0, whichever unit is active.
    setTexCoord(0, s, t);
  }
  void texCoord(int unit, float s, float t) override {
    write("texCoord", unit, s, t);
    // The mask keeps the index within the two units, while the text above keeps the unit as it was
    // given.
    setTexCoord(unit & 1, s, t);
  }
  void normal(float x, float y, float z) override {
    write("normal", x, y, z);
    const float n[3] = {x, y, z};
    std::memcpy(state_.normal, n, sizeof n);
  }
  void vertex(float x, float y) override {
    write("vertex", x, y);
    addVertex(x, y, 0);
  }
  void vertex(float x, float y, float z) override {
    write("vertex", x, y, z);
    addVertex(x, y, z);
  }
  // Writes no entry of its own: sendMeshRun is given this back end to send the run to.
  void meshRun(const MeshRun &run) override { sendMeshRun(*this, run); }

  void matrixMode(MatrixStack stack) override {
    changeState("matrixMode", stack);
    state_.mode = stack;
  }
  void pushMatrix() override {
    changeState("pushMatrix");
    std::vector<Matrix4> &s = stack();
    // The depth counts the bottom entry. A modelview stack starts with one matrix and may hold 32,
    // so 31 pushes succeed and the next is a misuse that leaves the stack as it was.
    if (s.size() < kDepth[index()])
      s.push_back(s.back());
    else
      ++record_.misuses;
  }
  void popMatrix() override {
    changeState("popMatrix");
    std::vector<Matrix4> &s = stack();
    // The bottom entry is never removed, so back() on a stack is valid wherever this class uses
    // it.
    if (s.size() > 1)
      s.pop_back();
    else
      ++record_.misuses;
  }
  void loadIdentity() override {
    changeState("loadIdentity");
    topMatrix() = Matrix4{};
  }
  void loadMatrix(const float m[16]) override {
    changeState("loadMatrix", m);
    std::memcpy(topMatrix().m, m, sizeof topMatrix().m);
  }
  void translate(float x, float y, float z) override {
    changeState("translate", x, y, z);
    matrix::translate(topMatrix(), x, y, z);
  }
  void rotate(float degrees, float x, float y, float z) override {
    changeState("rotate", degrees, x, y, z);
    matrix::rotate(topMatrix(), degrees, x, y, z);
  }
  void scale(float x, float y, float z) override {
    changeState("scale", x, y, z);
    matrix::scale(topMatrix(), x, y, z);
  }
  void perspective(double fovyDegrees, double aspect, double zNear, double zFar) override {
    changeState("perspective", fovyDegrees, aspect, zNear, zFar);
    matrix::perspective(topMatrix(), fovyDegrees, aspect, zNear, zFar);
  }
  void ortho(double left, double right, double bottom, double top, double zNear, double zFar) override {
    changeState("ortho", left, right, bottom, top, zNear, zFar);
    matrix::ortho(topMatrix(), left, right, bottom, top, zNear, zFar);
  }
  void ortho2D(double left, double right, double bottom, double top) override {
    // Recorded as ortho with near -1 and far 1: ortho2D(0, 640, 480, 0) appears as "ortho(0, 640,
    // 480, 0, -1, 1)".
    ortho(left, right, bottom, top, -1, 1);
  }
  void lookAt(const double eye[3], const double centre[3], const double up[3]) override {
    changeState("lookAt", eye, centre, up);
    matrix::lookAt(topMatrix(), eye, centre, up);
  }
  void currentMatrix(MatrixStack which, float m[16]) override {
    // A query: it adds no entry to the record, so asking does not disturb a comparison of calls.
    std::memcpy(m, state_.stack(which).back().m, sizeof(float) * 16);
  }

  void setEnabled(Capability capability, bool on) override {
    changeState("setEnabled", capability, on);
    switch (capability) {
      case Capability::Blend: state_.blend = on; return;
      case Capability::DepthTest: state_.depthTest = on; return;
      case Capability::CullFace: state_.cullFace = on; return;
      case Capability::Texture2D: state_.texture2D[state_.activeUnit] = on; return;
      case Capability::ScissorTest: state_.scissorTest = on; return;
    }
  }
  void blendFunc(BlendFactor source, BlendFactor destination) override {
    changeState("blendFunc", source, destination);
    // Tells a chosen function from the initial one, since the initial destination factor, zero,
    // cannot be expressed as a BlendFactor.
    state_.blendFuncSet = true;
    state_.blendSource = source;
    state_.blendDestination = destination;
  }
  void depthMask(bool write) override {
    changeState("depthMask", write);
    state_.depthWrite = write;
  }
  void frontFace(Winding front) override {
    changeState("frontFace", front);
    state_.front = front;
  }
  void shadeModel(Shading shading) override {
    changeState("shadeModel", shading);
    state_.shading = shading;
  }
  void preferNicestSmoothing() override { changeState("preferNicestSmoothing"); }
  void scissor(int x, int y, int width, int height) override {
    changeState("scissor", x, y, width, height);
    state_.scissorBox = {x, y, width, height};
  }
  void viewport(const Rect &rect) override {
    changeState("viewport", rect);
    state_.viewport = rect;
  }
  Rect currentViewport() override { return state_.viewport; }
  void resetCapabilities() override {
    changeState("resetCapabilities");
    // Blending and the texture switches keep their values.
    state_.depthTest = state_.cullFace = state_.scissorTest = false;
  }
  void pushAllState() override {
    changeState("pushAllState");
    // The copy drops the matrix mode and the stacks. It must be made before the program is
    // cleared, so that popAllState brings the old program back.
    saved_.push_back(state_);
    state_.program = 0;
  }
  void popAllState() override {
    changeState("popAllState");
    // A pop without a push changes nothing but the count.
    if (saved_.empty()) {
      ++record_.misuses;
      return;
    }
    // The matrices are not part of what is saved.
    static_cast<PipelineState &>(state_) = saved_.back();
    saved_.pop_back();
  }

  void clearColour(float r, float g, float b, float a) override {
    changeState("clearColour", r, g, b, a);
    const float c[4] = {r, g, b, a};
    std::memcpy(state_.clearColour, c, sizeof c);
  }
  void clearDefaults() override { changeState("clearDefaults"); }
  void clear(bool colour, bool depth) override { changeState("clear", colour, depth); }
  void flush() override { changeState("flush"); }
  void finish() override { changeState("finish"); }
  // Nothing is drawn: the picture reads as black.
  void readPixels(const Rect &rect, uint8_t *rgba) override {
    changeState("readPixels", rect, rgba);
    // A negative size converted to size_t would become huge, so such a rectangle writes nothing.
    // Otherwise the buffer must hold four bytes a pixel, 16 for a 2 by 2 rectangle, and alpha is
    // zeroed too.
    if (rect.width > 0 && rect.height > 0)
      std::memset(rgba, 0, static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height) * 4);
  }

  void activeTexture(int unit) override {
    changeState("activeTexture", unit);
    // Keeps activeUnit at 0 or 1, which every array indexed by it relies on.
    state_.activeUnit = unit & 1;
  }
  void textureEnv(TextureEnv env) override {
    changeState("textureEnv", env);
    state_.env[state_.activeUnit] = env;
  }
  void bindTexture(uint32_t name) override {
    changeState("bindTexture", name);
    state_.bound[state_.activeUnit] = name;
  }
  uint32_t newTextureName() override {
    write("newTextureName");
    return ++lastName_;
  }
  void uploadTexture(uint32_t name, const TextureImage &image) override {
    changeState("uploadTexture", name, image);
    // The texture stays bound to the active unit after the upload.
    state_.bound[state_.activeUnit] = name;
  }
  void magnifyLinear() override { changeState("magnifyLinear"); }

  // Programs are made and kept by name; their text is not looked at.
  bool hasShaderPrograms() override { return true; }
  ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource) override {
    changeState("buildProgram", vertexSource, fragmentSource);
    ProgramBuild build;
    // No source fails to build here, and the name is never 0, the value that stands for no
    // program.
    build.program = ++lastName_;
    return build;
  }
  void useProgram(Program program) override {
    changeState("useProgram", program);
    state_.program = program;
  }
  int uniformLocation(Program program, const char *name) override {
    write("uniformLocation", program, name);
    // Program 0 has no locations and gives -1. For any other program each lookup takes a new
    // number, so asking twice for one name gives two different locations.
    return program ? static_cast<int>(++lastName_) : -1;
  }
  void uniform(int location, const float value[4]) override { changeState("uniform", location, value); }
  void uniform(int location, int value) override { changeState("uniform", location, value); }

  bool hasRenderTargets() override { return true; }
  uint32_t renderTarget(uint32_t target, int width, int height, bool topRowFirst) override {
    changeState("renderTarget", target, width, height, topRowFirst);
    // A target that exists keeps its name, and 0 asks for a new one. The size is kept only in the
    // call's text.
    return target ? target : ++lastName_;
  }
  void bindRenderTarget(uint32_t target) override {
    changeState("bindRenderTarget", target);
    state_.target = target;
  }
  void blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) override {
    changeState("blitToWindow", target, width, height, into, clearAround);
    // The blit leaves the window, target 0, bound for what is drawn next.
    state_.target = 0;
  }

 private:
  template <typename... Arguments>
  void write(const char *name, const Arguments &...arguments) {
    record_.calls.push_back(callText(name, arguments...));
  }
  // A call GL takes only outside begin and end.
  template <typename... Arguments>
  void changeState(const char *name, const Arguments &...arguments) {
    write(name, arguments...);
    // Only counted: the caller goes on to change the state all the same.
    if (inside_) ++record_.misuses;
  }
  // The slot of the selected stack, used for both stacks and kDepth, so the order of the two must
  // match: modelview 0, projection 1, texture units 2 and 3.
  int index() const {
    return state_.mode == MatrixStack::Modelview    ? 0
           : state_.mode == MatrixStack::Projection ? 1
                                                    : 2 + state_.activeUnit;
  }
  std::vector<Matrix4> &stack() { return state_.stacks[index()]; }
  // Does not check the unit, so callers must pass 0 or 1.
  void setTexCoord(int unit, float s, float t) {
    state_.texCoord[unit][0] = s;
    state_.texCoord[unit][1] = t;
  }
  void addVertex(float x, float y, float z) {
    // Outside begin and end (or with the record emptied since) it draws nothing.
    if (!inside_ || record_.primitives.empty()) return;
    RecordedVertex v{{x, y, z}, {}, {}, {}};
    std::memcpy(v.colour, state_.colour, sizeof v.colour);
    std::memcpy(v.texCoord, state_.texCoord, sizeof v.texCoord);
    std::memcpy(v.normal, state_.normal, sizeof v.normal);
    // The last primitive is the open one, because a nested begin adds none.
    record_.primitives.back().vertices.push_back(v);
  }
  Matrix4 &topMatrix() { return stack().back(); }

  RecordedState state_;
  // Newest last, one entry for each pushAllState not yet popped.
  std::vector<PipelineState> saved_;
  Recording record_;
  // Kept outside the record, so emptying the record between begin and end does not close the
  // begin.
  bool inside_ = false;
  // One counter for textures, programs, uniform locations and render targets. It is raised before
  // use, so the first name is 1 and 0 stays free to mean none.
  uint32_t lastName_ = 0;
};

}  // namespace

std::unique_ptr<BackendImpl> makeRecordingBackend(int width, int height) {
  return std::make_unique<RecordingBackend>(width, height);
}

const RecordedState *recordedState() {
  // The cast gives null both for another kind of back end and for no back end. The pointer
  // returned leads into the back end and is valid only while that lives.
  const auto *b = dynamic_cast<const RecordingBackend *>(currentBackend());
  return b ? &b->state() : nullptr;
}

// Not const, so that the caller can empty the record. Doing so leaves the pipeline state, the
// matrices and the name counter as they are.
Recording *recording() {
  auto *b = dynamic_cast<RecordingBackend *>(currentBackend());
  return b ? &b->record() : nullptr;
}

}  // namespace gfx
