// The modern back end: OpenGL 3.3 core or OpenGL ES 3.0, using only what
// both and WebGL 2 have (one vertex array, buffers streamed each draw, index
// lists, texture swizzles, GLSL from one source with a version line for each).
//
// It keeps what the fixed pipeline kept: the current colour, texture
// coordinates and normal, the three matrix stacks (one texture matrix a
// unit), the two texture units' enables and combinations, the active unit.
// Its recorder (render/gfx_draw_recorder.h, GL-free) turns the primitives
// into draw commands and holds the rules of how they join and how quads
// fold; this file is the submitter, which hands a frame's commands to GL in
// one vertex and one index upload at the sync points: a clear, a read-back,
// a finish, a target bind, a texture upload, the viewport or scissor box,
// the end of the frame, and every 4096 vertices. Each command carries its
// switches, blending, program and uniforms, which the submitter sets before
// its draw where GL has others. A mesh's run (meshRun) is the one thing drawn
// from a buffer of its own, kept from frame to frame, after what was gathered
// before it.
//
// What each change of state does, all decided here (a run of quads ends
// where the fixed pipeline ends its draw, so quads fold as there):
//
//   change                           ends a quad run  how it reaches the drawing
//   switches, blend function, depth  yes              the next primitive's key (its
//   mask, front face                                  raster state)
//   texturing on or off, texture     no (the next     the next primitive's key (its
//   environment                      key may)         fixed program's unit modes)
//   texture bind                     yes              the next primitive's key
//   active unit                      yes              GL at once
//   a matrix                         yes              the vertices (processor); under
//                                                     a program of the show, the next
//                                                     primitive's snapshot
//   program, uniform                 yes              the next primitive's key and
//                                                     snapshot
//   shading model                    no               kept, not applied (flat shading
//                                                     only over one-colour quads)
//   viewport, scissor box, clears,   (drawn first)    GL at once: the sync points
//   read-back, targets, uploads,
//   pushAllState, popAllState
//
// Without a shader program of the show, a vertex is taken to clip space on
// the processor (the model-view-projection product as the fixed pipeline
// forms it, and the texture matrices), so one draw can hold vertices of many
// matrices; a small program for each pair of unit combinations colours it.
// With one of the show's programs, vertices stay in object space and the
// matrices go to the program as uniforms: a matrix change begins a command
// with a snapshot of its own, set before that command's draw.
#include "platform/gl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "render/gfx_draw_recorder.h"
#include "render/gfx_gl_common.h"
#include "render/gfx_matrix.h"
#include "render/glsl_dialect.h"
#include "render/mipmap_levels.h"

namespace gfx {
namespace {

constexpr int kUnits = 2;
#ifdef __EMSCRIPTEN__
// WebGL 2 has no texture swizzles; OpenGL ES 3.0 has them.
constexpr bool kSwizzles = false;
#else
constexpr bool kSwizzles = true;
#endif

static_assert(kUnits == kDrawUnits);

// A matrix stack with the fixed pipeline's depth: a push past it or a pop
// of its last entry does nothing.
struct Stack {
  std::vector<Matrix4> entries;
  size_t depth;
  explicit Stack(size_t maxDepth) : entries(1), depth(maxDepth) {}
  Matrix4 &top() { return entries.back(); }
};

// What the fixed pipeline saves with all its attribute bits, as far as the
// show sets it.
struct DrawState {
  RasterState raster;
  bool texture2D[kUnits] = {false, false};
  TextureEnv env[kUnits] = {TextureEnv::Modulate, TextureEnv::Modulate};
  Shading shading = Shading::Smooth;
  int activeUnit = 0;
  uint32_t bound[kUnits] = {0, 0};
  Program program = 0;
  MatrixStack mode = MatrixStack::Modelview;
  float colour[4] = {1, 1, 1, 1};
  float texCoords[kUnits][2] = {{0, 0}, {0, 0}};
  float normal[3] = {0, 0, 1};
  GLint viewport[4] = {0, 0, 0, 0};
  GLint scissorBox[4] = {0, 0, 0, 0};
  GLfloat clearColour[4] = {0, 0, 0, 0};
};

struct Texture {
  GLuint object = 0;
  bool hasImage = false;
};

// A uniform's value as the show set it.
struct UniformValue {
  int location = -1;
  bool integer = false;
  float value[4] = {0, 0, 0, 0};
  int integerValue = 0;
};

// The uniforms a program of the show reads, found once, and the values the
// show gave the others.
struct ShowProgram {
  GLint modelView = -1, projection = -1, modelViewProjection = -1, normalMatrix = -1;
  std::vector<UniformValue> values;
};

// What a command under a program of the show draws with.
struct ProgramSnapshot {
  Program program = 0;
  std::vector<UniformValue> values;
  Matrix4 modelView, projection;
};

// A mesh's second position, for a morph drawn from its buffer.
constexpr int kMorphLocation = 5;
const char *const kMorphAttributeName = "vorlanth_MorphVertex";

// What a fixed program is made for: its units' modes, and whether its
// vertices come in object space (a mesh's run from its buffer), taken to clip
// space by the model-view-projection product, after blending a morph's two
// positions where it `morphs`.
struct FixedProgramKey {
  FixedModes modes{UnitMode::Off, UnitMode::Off};
  bool objectSpace = false, morphs = false;
  bool operator<(const FixedProgramKey &o) const {
    return std::tie(modes, objectSpace, morphs) < std::tie(o.modes, o.objectSpace, o.morphs);
  }
};

struct FixedProgram {
  GLuint object = 0;
  GLint modelViewProjection = -1, keep = -1, weight = -1;
};

// The fixed program of one pair of unit modes. Each unit that takes part
// combines the colour so far with its texel; a sum is clamped as the fixed
// pipeline does. The texel is looked up projectively, s and t over the
// interpolated q, as the fixed pipeline looks it up. A unit that takes no
// part has no texture coordinates at all, so the driver interpolates no
// more than the fixed pipeline's own program would. In object space the
// vertex goes to clip space in the processor path's own steps and order
// (matrix::transformPoint, the morph's blend as the mesh's caller forms it),
// which the driver keeps: it neither fuses nor reorders them.
std::string fixedVertexSource(const FixedProgramKey &key) {
  const UnitMode units[kUnits] = {key.modes.first, key.modes.second};
  std::string s =
      "in vec4 vorlanth_Vertex;\n"
      "in vec4 vorlanth_Color;\n"
      "out vec4 colour;\n";
  std::string body = "  gl_Position = vorlanth_Vertex;\n";
  if (key.objectSpace) {
    s += "uniform vec4 modelViewProjection[4];\n";
    body = "  vec3 p = vorlanth_Vertex.xyz;\n";
    if (key.morphs) {
      s += std::string("in vec3 ") + kMorphAttributeName + ";\nuniform float keep, weight;\n";
      body += std::string("  p = keep * p + weight * ") + kMorphAttributeName + ";\n";
    }
    body +=
        "  gl_Position = modelViewProjection[0] * p.x + modelViewProjection[1] * p.y +\n"
        "                modelViewProjection[2] * p.z + modelViewProjection[3];\n";
  }
  body += "  colour = clamp(vorlanth_Color, 0.0, 1.0);\n";
  for (int u = 0; u < kUnits; ++u) {
    if (units[u] == UnitMode::Off) continue;
    const std::string n = std::to_string(u);
    s += "in vec3 vorlanth_MultiTexCoord" + n + ";\nout vec3 texCoord" + n + ";\n";
    body += "  texCoord" + n + " = vorlanth_MultiTexCoord" + n + ";\n";
  }
  return s + "void main() {\n" + body + "}\n";
}

std::string fixedFragmentSource(FixedModes modes) {
  const UnitMode units[kUnits] = {modes.first, modes.second};
  std::string s =
      "in vec4 colour;\n"
      "out vec4 fragment;\n";
  std::string body = "  vec4 c = colour;\n";
  for (int u = 0; u < kUnits; ++u) {
    if (units[u] == UnitMode::Off) continue;
    const std::string n = std::to_string(u);
    s += "uniform sampler2D unit" + n + ";\nin vec3 texCoord" + n + ";\n";
    const std::string texel = "textureProj(unit" + n + ", texCoord" + n + ")";
    if (units[u] == UnitMode::Modulate) body += "  c *= " + texel + ";\n";
    if (units[u] == UnitMode::Add)
      body += "  { vec4 t = " + texel + "; c = vec4(min(c.rgb + t.rgb, vec3(1.0)), c.a * t.a); }\n";
  }
  return s + "void main() {\n" + body + "  fragment = c;\n}\n";
}

std::string shaderLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  GLsizei written = 0;
  if (program)
    glGetProgramInfoLog(object, length, &written, log.data());
  else
    glGetShaderInfoLog(object, length, &written, log.data());
  log.resize(static_cast<size_t>(written > 0 ? written : 0));
  return log;
}

// Compiles and links two stages with the attributes at the back end's
// locations; the program, or 0 with the failed step in `build`.
GLuint compileAndLink(const std::string sources[2], ProgramBuild &build) {
  const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  GLuint shaders[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    shaders[i] = glCreateShader(kinds[i]);
    const char *text = sources[i].c_str();
    glShaderSource(shaders[i], 1, &text, nullptr);
    glCompileShader(shaders[i]);
    GLint status = 0;
    glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
      build.failedStep = BuildStep::Compile;
      build.failedStage = i;
      build.log = shaderLog(shaders[i], false);
      for (GLuint s : shaders)
        if (s) glDeleteShader(s);
      return 0;
    }
  }
  const GLuint program = glCreateProgram();
  for (GLuint s : shaders) glAttachShader(program, s);
  for (int location = 0; location < 5; ++location)
    glBindAttribLocation(program, static_cast<GLuint>(location), kGlslAttributeNames[location]);
  glBindAttribLocation(program, kMorphLocation, kMorphAttributeName);
  glLinkProgram(program);
  for (GLuint s : shaders) glDeleteShader(s);
  GLint status = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &status);
  if (status == GL_TRUE) return program;
  build.failedStep = BuildStep::Link;
  build.log = shaderLog(program, true);
  glDeleteProgram(program);
  return 0;
}

// Room for `bytes` in the bound buffer of `target`, which keeps its storage
// from draw to draw and grows when they do not fit: a new storage for every
// draw would cost the driver fresh memory each time.
void reserveBuffer(GLenum target, size_t &capacity, size_t bytes) {
  if (bytes <= capacity) return;
  capacity = std::max(bytes, 2 * capacity);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

class ModernBackend final : public GlBackend {
 public:
  explicit ModernBackend(GlslTarget target) : GlBackend(target == GlslTarget::Es300), target_(target) {}
  bool start(std::string &error);
  ~ModernBackend() override;

  void begin(Primitive primitive) override;
  void end() override { recorder_.end(); }
  void colour(uint8_t r, uint8_t g, uint8_t b) override { colour(r, g, b, 255); }
  void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override {
    const float c[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    std::memcpy(state_.colour, c, sizeof c);
  }
  void colourFloat(float r, float g, float b) override {
    const float c[4] = {r, g, b, 1};
    std::memcpy(state_.colour, c, sizeof c);
  }
  void texCoord(float s, float t) override { texCoord(0, s, t); }
  void texCoord(int unit, float s, float t) override {
    state_.texCoords[unit & 1][0] = s;
    state_.texCoords[unit & 1][1] = t;
  }
  void normal(float x, float y, float z) override {
    state_.normal[0] = x;
    state_.normal[1] = y;
    state_.normal[2] = z;
  }
  void vertex(float x, float y) override { vertex(x, y, 0); }
  void vertex(float x, float y, float z) override;
  void meshRun(const MeshRun &run) override;

  void matrixMode(MatrixStack stack) override { state_.mode = stack; }
  void pushMatrix() override {
    Stack &s = stack();
    if (s.entries.size() < s.depth) s.entries.push_back(s.top());
  }
  void popMatrix() override {
    Stack &s = stack();
    if (s.entries.size() < 2) return;
    matrixChanging();
    s.entries.pop_back();
  }
  void loadIdentity() override {
    matrixChanging();
    stack().top() = Matrix4{};
  }
  void loadMatrix(const float m[16]) override {
    matrixChanging();
    std::memcpy(stack().top().m, m, sizeof stack().top().m);
  }
  void translate(float x, float y, float z) override {
    matrixChanging();
    matrix::translate(stack().top(), x, y, z);
  }
  void rotate(float degrees, float x, float y, float z) override {
    matrixChanging();
    matrix::rotate(stack().top(), degrees, x, y, z);
  }
  void scale(float x, float y, float z) override {
    matrixChanging();
    matrix::scale(stack().top(), x, y, z);
  }
  void perspective(double fovyDegrees, double aspect, double zNear, double zFar) override {
    matrixChanging();
    matrix::perspective(stack().top(), fovyDegrees, aspect, zNear, zFar);
  }
  void ortho(double left, double right, double bottom, double top, double zNear, double zFar) override {
    matrixChanging();
    matrix::ortho(stack().top(), left, right, bottom, top, zNear, zFar);
  }
  void ortho2D(double left, double right, double bottom, double top) override {
    ortho(left, right, bottom, top, -1, 1);
  }
  void lookAt(const double eye[3], const double centre[3], const double up[3]) override {
    matrixChanging();
    matrix::lookAt(stack().top(), eye, centre, up);
  }
  void currentMatrix(MatrixStack which, float m[16]) override {
    std::memcpy(m, stackOf(which).top().m, sizeof(float) * 16);
  }

  void setEnabled(Capability capability, bool on) override;
  void blendFunc(BlendFactor source, BlendFactor destination) override {
    setRaster(state_.raster.factorsSet, true);
    setRaster(state_.raster.source, source);
    setRaster(state_.raster.destination, destination);
  }
  void depthMask(bool write) override { setRaster(state_.raster.depthWrite, write); }
  void frontFace(Winding front) override { setRaster(state_.raster.front, front); }
  // Flat shading is set only around the readout, whose quads each have one
  // colour: interpolating it changes nothing, so it is kept, not applied.
  void shadeModel(Shading shading) override { state_.shading = shading; }
  // No smoothing is ever on: there is nothing to hint.
  void preferNicestSmoothing() override {}
  // The capabilities the show never turns on are never on here.
  void resetCapabilities() override {
    for (Capability c : {Capability::DepthTest, Capability::CullFace, Capability::ScissorTest})
      setEnabled(c, false);
  }
  void pushAllState() override;
  void popAllState() override;

  void clearDefaults() override {
    flush();
#ifdef __EMSCRIPTEN__
    glClearDepth(1.0);
#else
    // OpenGL ES has only the single-precision form.
    if (es())
      glClearDepthf(1.0f);
    else
      glClearDepth(1.0);
#endif
  }
  void flush() override;

  void activeTexture(int unit) override {
    unit &= 1;
    if (state_.activeUnit == unit) return;
    endQuadRun();
    state_.activeUnit = glActive_ = unit;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  }
  // Texturing on or off and the environments only choose the fixed program,
  // which is chosen again when the next primitive begins (fixedModes).
  void textureEnv(TextureEnv env) override { state_.env[state_.activeUnit] = env; }
  // A bind ends a run of quads, as it ends the fixed pipeline's draw, and
  // reaches GL with the draw of the next primitive's list (bindUnits).
  void bindTexture(uint32_t name) override {
    if (state_.bound[state_.activeUnit] == name) return;
    endQuadRun();
    state_.bound[state_.activeUnit] = name;
  }
  void uploadTexture(uint32_t name, const TextureImage &image) override;

  bool hasShaderPrograms() override { return true; }
  ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource) override;
  void useProgram(Program program) override {
    if (state_.program == program) return;
    endQuadRun();
    state_.program = program;
    snapshotKnown_ = false;
  }
  int uniformLocation(Program program, const char *name) override {
    return showPrograms_.count(program) ? glGetUniformLocation(program, name) : -1;
  }
  // A uniform is set on the current program of the show; with none current
  // there is nothing to set, as in the fixed pipeline.
  void uniform(int location, const float value[4]) override {
    UniformValue u;
    u.location = location;
    std::memcpy(u.value, value, sizeof u.value);
    setUniform(u);
  }
  void uniform(int location, int value) override {
    UniformValue u;
    u.location = location;
    u.integer = true;
    u.integerValue = value;
    setUniform(u);
  }

 private:
  Stack &stackOf(MatrixStack which) {
    switch (which) {
      case MatrixStack::Modelview: return modelview_;
      case MatrixStack::Projection: return projection_;
      case MatrixStack::Texture: break;
    }
    return textureStacks_[state_.activeUnit];
  }
  Stack &stack() { return stackOf(state_.mode); }
  // Vertices already gathered keep the matrices they were made with; under
  // a program of the show the matrices are uniforms, which the next
  // primitive's snapshot takes.
  void matrixChanging() {
    endQuadRun();
    snapshotKnown_ = false;
    productKnown_ = false;
    if (state_.mode == MatrixStack::Texture) textureIdentityKnown_[state_.activeUnit] = false;
  }
  bool textureIdentity(int unit) {
    if (!textureIdentityKnown_[unit]) {
      textureIdentity_[unit] =
          std::memcmp(textureStacks_[unit].top().m, Matrix4{}.m, sizeof(Matrix4::m)) == 0;
      textureIdentityKnown_[unit] = true;
    }
    return textureIdentity_[unit];
  }
  const Matrix4 &modelViewProjection() {
    if (!productKnown_) {
      product_ = matrix::product(projection_.top(), modelview_.top());
      productKnown_ = true;
    }
    return product_;
  }
  void endQuadRun() { recorder_.endQuadRun(); }
  // A switch or blending change ends a run of quads, as it ends the fixed
  // pipeline's, and reaches GL with the draw of the next primitive's command
  // (applyRaster).
  template <typename T>
  void setRaster(T &field, T value) {
    if (field == value) return;
    endQuadRun();
    field = value;
  }
  // Gives GL the switches and blending of `want` where it has others.
  void applyRaster(const RasterState &want);
  void setUniform(const UniformValue &u);
  // The snapshot of the program of the show, its uniforms and matrices, that
  // the next primitive draws with: the last one, unless something changed.
  uint32_t programState();
  void applySnapshot(uint32_t programState);
  // Points the attributes at a layout's stream, which starts at `offset` in
  // the vertex buffer; the attributes it does not carry are off.
  void pointAttributes(int layout, size_t offset);
  // Attribute `location` reads `size` floats every `stride` bytes from float
  // `at` of the bound vertex buffer; off where `at` is negative.
  void pointAttribute(int location, int size, GLsizei stride, long at);
  // GL's active unit the state's again.
  void restoreActiveUnit() {
    if (glActive_ != state_.activeUnit) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + state_.activeUnit));
    glActive_ = state_.activeUnit;
  }
  // Binds on each unit used the texture of `bound`, where GL has another.
  void bindUnits(const bool used[kUnits], const uint32_t bound[kUnits]);
  // The submitter: what the recorder gathered, in one vertex and one index
  // upload, each of its lists one draw under the switches applied; GL's
  // binds are the state's again after it. The recorder is left as it was.
  void draw();
  Texture &texture(uint32_t name);
  bool unitTextures(int unit) {
    if (!state_.texture2D[unit]) return false;
    auto found = textures_.find(state_.bound[unit]);
    return found != textures_.end() && found->second.hasImage;
  }
  void bindGlProgram(GLuint program) {
    if (glProgram_ == program) return;
    glProgram_ = program;
    glUseProgram(program);
  }
  // The fixed program's modes that the current state asks for.
  FixedModes fixedModes();
  const FixedProgram &fixedProgram(const FixedProgramKey &key);

  // The dialect the context compiles: GLSL 3.30 core or GLSL ES 3.00.
  const GlslTarget target_;
  DrawState state_;
  // The switches and blending as GL has them. Blending is turned off and on
  // again around each of the snowflake grid's 147 cells with nothing drawn
  // between: a change is part of the next primitive's command, so such runs
  // stay one command.
  RasterState applied_;
  Stack modelview_{32}, projection_{32};
  Stack textureStacks_[kUnits] = {Stack{10}, Stack{10}};
  std::vector<DrawState> saved_;
  // The model-view-projection product, formed again after a matrix changes.
  Matrix4 product_;
  bool productKnown_ = false;
  // Whether each unit's texture matrix is the identity, once known.
  bool textureIdentity_[kUnits] = {true, true};
  bool textureIdentityKnown_[kUnits] = {true, true};

  // What is gathered, as draw commands (render/gfx_draw_recorder.h). The
  // key of a primitive is decided when it begins: the fixed program's modes
  // are those of the state at the primitive's start (texturing is turned off
  // and on around each of hundreds of strands with nothing drawn between, so
  // deciding there keeps such runs in one draw), and the textures those of
  // the units it reads. Under additive blending with no depth test the order
  // of primitives does not change the picture (each channel is a sum that
  // saturates): the fir backdrop's 150 cubes, each its faces, edges and a
  // tether, are a few draws instead of 600. The wavy sheets' 16 layers, a
  // texture each, are one upload.
  DrawRecorder recorder_;
  // The snapshots the gathered commands under programs of the show refer
  // to (command key 1 is the first); whether the last is the state's; the
  // one GL has in this submission.
  std::vector<ProgramSnapshot> snapshots_;
  bool snapshotKnown_ = false;
  uint32_t appliedSnapshot_ = 0;

  // The corners of the meshes' runs drawn from buffers, each in a buffer of
  // its own, named by where its faces begin and its morph's second
  // positions are; each keeps the corners it holds, to be filled again when
  // they change.
  struct MeshBuffer {
    GLuint object = 0;
    std::vector<float> corners;
  };
  std::map<std::tuple<const void *, int, const void *>, MeshBuffer> meshBuffers_;

  GLuint vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  size_t vertexCapacity_ = 0, indexCapacity_ = 0;
  GLuint glProgram_ = 0;
  // The textures GL has bound on each unit, and its active unit: a bind
  // waits for the draw that reads it, and after each draw GL's binds are
  // those of the state again, for the calls that act on the bound texture.
  uint32_t glBound_[kUnits] = {0, 0};
  int glActive_ = 0;
  std::map<FixedProgramKey, FixedProgram> fixedPrograms_;
  std::unordered_map<Program, ShowProgram> showPrograms_;
  std::unordered_map<uint32_t, Texture> textures_;
};

bool ModernBackend::start(std::string &error) {
#ifndef __EMSCRIPTEN__
  // A WebGL 2 context is OpenGL ES 3.0, which has all that is used here. An
  // ES version reads "OpenGL ES 3.0 ...", which GLEW takes as version 3.0.
  const GLubyte *version = glGetString(GL_VERSION);
  const std::string named = version ? reinterpret_cast<const char *>(version) : "unknown";
  const bool esContext = named.rfind("OpenGL ES", 0) == 0;
  const bool enough =
      target_ == GlslTarget::Es300 ? esContext && GLEW_VERSION_3_0 : !esContext && GLEW_VERSION_3_3;
  if (!enough) {
    error = "the OpenGL context is " + named + ", not " +
            (target_ == GlslTarget::Es300 ? "OpenGL ES 3.0 or later" : "3.3 or later");
    return false;
  }
#endif
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  // The fixed pipeline's start: depth test off, blending (one, zero), depth
  // writes on, counter-clockwise fronts, unit 0 active.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

ModernBackend::~ModernBackend() {
  glBindVertexArray(0);
  glUseProgram(0);
  for (auto &p : fixedPrograms_) glDeleteProgram(p.second.object);
  for (auto &p : showPrograms_) glDeleteProgram(p.first);
  for (auto &t : textures_) glDeleteTextures(1, &t.second.object);
  for (auto &m : meshBuffers_) glDeleteBuffers(1, &m.second.object);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void ModernBackend::begin(Primitive primitive) {
  if (recorder_.inside()) return;
  if (primitive != Primitive::Quads) recorder_.endQuadRun();
  // A program of the show colours by itself: the fixed modes do not matter,
  // and it may read both units.
  DrawKey key;
  key.lines = primitive == Primitive::Lines;
  key.raster = state_.raster;
  key.modes = state_.program ? FixedModes{UnitMode::Off, UnitMode::Off} : fixedModes();
  if (state_.program) key.programState = programState();
  const UnitMode modes[kUnits] = {key.modes.first, key.modes.second};
  for (int u = 0; u < kUnits; ++u) {
    key.used[u] = state_.program || modes[u] != UnitMode::Off;
    key.bound[u] = key.used[u] ? state_.bound[u] : 0;
  }
  recorder_.begin(primitive, key);
}

void ModernBackend::vertex(float x, float y, float z) {
  if (!recorder_.inside()) return;
  // The vertex carries what its command reads (render/gfx_draw_recorder.h):
  // the units of its layout, and the normal under a program of the show.
  const int floats = kLayoutFloats[recorder_.layout()];
  float *v = recorder_.newVertex();
  float *position = v + kPositionAt;
  std::memcpy(v + kColourAt, state_.colour, sizeof state_.colour);
  for (int u = 0; u < kUnits; ++u) {
    if (kTexCoordsAt[u] >= floats) break;
    float *coordinates = v + kTexCoordsAt[u];
    const float *st = state_.texCoords[u];
    // Through the identity (and to a program of the show, which applies no
    // texture matrix) the coordinates go as they came.
    if (state_.program || textureIdentity(u)) {
      const float same[3] = {st[0], st[1], 1};
      std::memcpy(coordinates, same, sizeof same);
    } else {
      float stq[4];
      matrix::transformPoint(textureStacks_[u].top(), st[0], st[1], 0, stq);
      const float kept[3] = {stq[0], stq[1], stq[3]};
      std::memcpy(coordinates, kept, sizeof kept);
    }
  }
  if (kNormalAt < floats) std::memcpy(v + kNormalAt, state_.normal, sizeof state_.normal);
  if (state_.program) {
    const float object[4] = {x, y, z, 1};
    std::memcpy(position, object, sizeof object);
  } else {
    matrix::transformPoint(modelViewProjection(), x, y, z, position);
  }
  float clip[4];
  if (state_.program) matrix::transformPoint(modelViewProjection(), x, y, z, clip);
  if (recorder_.vertexDone(clipOutcode(state_.program ? clip : position))) {
    draw();
    recorder_.restart();
  }
}

// A mesh's corners stay in object space in a buffer of their own, filled
// once and again only when they change (the ship, 13,707 corners a frame, and
// the orbiting meshes' 34,000), and are drawn from there after what was
// gathered before. Under a program of the show the program takes them so;
// under the fixed pipeline a fixed program takes them to clip space, and
// blends a morph's two positions, as the processor would. A run that reads a
// unit whose texture matrix is not the identity, a morph under a program of
// the show, and a run inside begin and end are sent corner by corner.
void ModernBackend::meshRun(const MeshRun &run) {
  const bool program = state_.program != 0;
  const bool morphs = run.morphPositions != nullptr;
  FixedProgramKey fixed;
  fixed.objectSpace = true;
  fixed.morphs = morphs;
  if (!program) fixed.modes = fixedModes();
  const UnitMode modes[kUnits] = {fixed.modes.first, fixed.modes.second};
  bool plainCoordinates = true;
  for (int u = 0; u < kUnits; ++u)
    if (modes[u] != UnitMode::Off && !textureIdentity(u)) plainCoordinates = false;
  if ((program && morphs) || !plainCoordinates || recorder_.inside() || run.endFace <= run.firstFace) {
    sendMeshRun(*this, run);
    return;
  }
  flush();
  // s, t, q of unit 0 (and of unit 1 with bothUnits), the normal, the
  // position, and a morph's second position: the buffer is filled again only
  // where a corner differs from what it holds.
  const int floats = morphs ? 12 : 9;
  const auto corner = [&](int face, int k, float c[12]) {
    const int v = run.faces[face][k];
    const Vector3 &n = run.normals[v], &p = run.positions[v];
    const float plain[9] = {run.texCoords[v][0], run.texCoords[v][1], 1, n.x, n.y, n.z, p.x, p.y, p.z};
    std::memcpy(c, plain, sizeof plain);
    if (morphs) {
      const Vector3 &b = run.morphPositions[v];
      c[9] = b.x, c[10] = b.y, c[11] = b.z;
    }
  };
  MeshBuffer &buffer = meshBuffers_[{run.faces, run.firstFace, run.morphPositions}];
  const size_t count = 3 * static_cast<size_t>(run.endFace - run.firstFace);
  const size_t bytes = static_cast<size_t>(floats) * sizeof(float);
  bool same = buffer.corners.size() == count * static_cast<size_t>(floats);
  for (int face = run.firstFace; same && face < run.endFace; ++face)
    for (int k = 0; same && k < 3; ++k) {
      float c[12];
      corner(face, k, c);
      same = std::memcmp(c, &buffer.corners[(3 * static_cast<size_t>(face - run.firstFace) + k) * floats],
                         bytes) == 0;
    }
  if (!buffer.object) glGenBuffers(1, &buffer.object);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.object);
  if (!same) {
    buffer.corners.resize(count * static_cast<size_t>(floats));
    for (int face = run.firstFace; face < run.endFace; ++face)
      for (int k = 0; k < 3; ++k) {
        float c[12];
        corner(face, k, c);
        std::memcpy(&buffer.corners[(3 * static_cast<size_t>(face - run.firstFace) + k) * floats], c, bytes);
      }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.corners.size() * sizeof(float)),
                 buffer.corners.data(), GL_STATIC_DRAW);
  }
  const auto stride = static_cast<GLsizei>(bytes);
  pointAttribute(kGlslTexCoord0Location, 3, stride, 0);
  pointAttribute(kGlslNormalLocation, 3, stride, 3);
  pointAttribute(kGlslPositionLocation, 3, stride, 6);
  pointAttribute(kGlslTexCoord1Location, 3, stride, run.bothUnits ? 0 : -1);
  pointAttribute(kMorphLocation, 3, stride, morphs ? 9 : -1);
  // The current colour, and unit 1's coordinates where the run sends none.
  pointAttribute(kGlslColourLocation, 4, stride, -1);
  glVertexAttrib4fv(static_cast<GLuint>(kGlslColourLocation), state_.colour);
  if (!run.bothUnits)
    glVertexAttrib4f(static_cast<GLuint>(kGlslTexCoord1Location), state_.texCoords[1][0],
                     state_.texCoords[1][1], 1, 1);
  bool used[kUnits] = {true, true};
  if (program) {
    appliedSnapshot_ = 0;
    applySnapshot(programState());
  } else {
    const FixedProgram &p = fixedProgram(fixed);
    bindGlProgram(p.object);
    glUniform4fv(p.modelViewProjection, 4, modelViewProjection().m);
    if (morphs) {
      glUniform1f(p.keep, 1 - run.morphWeight);
      glUniform1f(p.weight, run.morphWeight);
    }
    for (int u = 0; u < kUnits; ++u) used[u] = modes[u] != UnitMode::Off;
  }
  bindUnits(used, state_.bound);
  restoreActiveUnit();
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  pointAttribute(kMorphLocation, 3, stride, -1);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The current attributes are the last corner's, as though it was sent.
  const int last = run.faces[run.endFace - 1][2];
  for (int u = 0; u < (run.bothUnits ? kUnits : 1); ++u)
    std::memcpy(state_.texCoords[u], run.texCoords[last], sizeof(float) * 2);
  const float normal[3] = {run.normals[last].x, run.normals[last].y, run.normals[last].z};
  std::memcpy(state_.normal, normal, sizeof normal);
}

void ModernBackend::pointAttribute(int location, int size, GLsizei stride, long at) {
  const auto l = static_cast<GLuint>(location);
  if (at < 0) {
    glDisableVertexAttribArray(l);
    return;
  }
  glEnableVertexAttribArray(l);
  glVertexAttribPointer(l, size, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void *>(static_cast<size_t>(at) * sizeof(float)));
}

void ModernBackend::pointAttributes(int layout, size_t offset) {
  struct Attribute {
    int location, size, at;
  };
  static const Attribute kAttributes[] = {
      {kGlslPositionLocation, 4, kPositionAt},      {kGlslColourLocation, 4, kColourAt},
      {kGlslTexCoord0Location, 3, kTexCoordsAt[0]}, {kGlslTexCoord1Location, 3, kTexCoordsAt[1]},
      {kGlslNormalLocation, 3, kNormalAt},
  };
  const int floats = kLayoutFloats[layout];
  const long first = static_cast<long>(offset / sizeof(float));
  for (const Attribute &a : kAttributes)
    pointAttribute(a.location, a.size, floats * static_cast<GLsizei>(sizeof(float)),
                   a.at < floats ? first + a.at : -1);
}

void ModernBackend::bindUnits(const bool used[kUnits], const uint32_t bound[kUnits]) {
  for (int u = 0; u < kUnits; ++u) {
    if (!used[u] || glBound_[u] == bound[u]) continue;
    if (glActive_ != u) glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
    glActive_ = u;
    glBindTexture(GL_TEXTURE_2D, texture(bound[u]).object);
    glBound_[u] = bound[u];
  }
}

void ModernBackend::setEnabled(Capability capability, bool on) {
  switch (capability) {
    case Capability::Blend: setRaster(state_.raster.blend, on); return;
    case Capability::DepthTest: setRaster(state_.raster.depthTest, on); return;
    case Capability::CullFace: setRaster(state_.raster.cullFace, on); return;
    case Capability::ScissorTest: setRaster(state_.raster.scissorTest, on); return;
    case Capability::Texture2D: break;
  }
  state_.texture2D[state_.activeUnit] = on;
}

void ModernBackend::applyRaster(const RasterState &want) {
  RasterState &have = applied_;
  const struct {
    bool want, &have;
    GLenum capability;
  } flags[] = {{want.blend, have.blend, GL_BLEND},
               {want.depthTest, have.depthTest, GL_DEPTH_TEST},
               {want.cullFace, have.cullFace, GL_CULL_FACE},
               {want.scissorTest, have.scissorTest, GL_SCISSOR_TEST}};
  for (const auto &f : flags) {
    if (f.have == f.want) continue;
    f.have = f.want;
    if (f.want)
      glEnable(f.capability);
    else
      glDisable(f.capability);
  }
  const auto factors = [](const RasterState &r) {
    return r.factorsSet ? std::pair{glBlendFactor(r.source), glBlendFactor(r.destination)}
                        : std::pair<GLenum, GLenum>{GL_ONE, GL_ZERO};
  };
  if (factors(have) != factors(want)) glBlendFunc(factors(want).first, factors(want).second);
  if (have.depthWrite != want.depthWrite) glDepthMask(want.depthWrite ? GL_TRUE : GL_FALSE);
  if (have.front != want.front) glFrontFace(want.front == Winding::Clockwise ? GL_CW : GL_CCW);
  have = want;
}

void ModernBackend::pushAllState() {
  flush();
  glGetIntegerv(GL_VIEWPORT, state_.viewport);
  glGetIntegerv(GL_SCISSOR_BOX, state_.scissorBox);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, state_.clearColour);
  saved_.push_back(state_);
  useProgram(0);
}

void ModernBackend::popAllState() {
  if (saved_.empty()) return;
  flush();
  const DrawState s = saved_.back();
  saved_.pop_back();
  for (int u = 0; u < kUnits; ++u) {
    activeTexture(u);
    bindTexture(s.bound[u]);
  }
  activeTexture(s.activeUnit);
  useProgram(s.program);
  glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
  glClearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
  // What is the back end's own comes back whole.
  state_ = s;
}

Texture &ModernBackend::texture(uint32_t name) {
  Texture &t = textures_[name];
  if (name != 0 && t.object == 0) glGenTextures(1, &t.object);
  return t;
}

void ModernBackend::uploadTexture(uint32_t name, const TextureImage &image) {
  flush();
  state_.bound[state_.activeUnit] = glBound_[state_.activeUnit] = name;
  Texture &t = texture(name);
  glBindTexture(GL_TEXTURE_2D, t.object);
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint filter = image.filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  !image.mipmaps         ? filter
                  : filter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
                                         : GL_LINEAR_MIPMAP_LINEAR);
  // Blue-green-red pictures are turned red first here: OpenGL ES has no such
  // format. An alpha picture is one red channel read as (1, 1, 1, red),
  // which modulates as the fixed pipeline's alpha textures do; without
  // swizzles (WebGL 2) it is stored so, four bytes a texel.
  const size_t texels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  int channels = 3;
  GLint internal = GL_RGB8;
  GLenum format = GL_RGB;
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  const bool expandAlpha = image.format == PixelFormat::Alpha && !kSwizzles;
  if (image.format == PixelFormat::Rgba || expandAlpha) {
    channels = 4;
    internal = GL_RGBA8;
    format = GL_RGBA;
  } else if (image.format == PixelFormat::Alpha) {
    channels = 1;
    internal = GL_R8;
    format = GL_RED;
    swizzle[0] = swizzle[1] = swizzle[2] = GL_ONE;
    swizzle[3] = GL_RED;
  }
  if (kSwizzles)
    for (int i = 0; i < 4; ++i)
      glTexParameteri(GL_TEXTURE_2D, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
  MipmapLevel level;
  level.width = image.width;
  level.height = image.height;
  if (expandAlpha) {
    level.pixels.assign(texels * 4, 255);
    for (size_t i = 0; i < texels; ++i) level.pixels[i * 4 + 3] = image.pixels[i];
  } else {
    level.pixels.assign(image.pixels, image.pixels + texels * static_cast<size_t>(channels));
  }
  if (image.format == PixelFormat::Bgr)
    for (size_t i = 0; i + 2 < level.pixels.size(); i += 3) std::swap(level.pixels[i], level.pixels[i + 2]);
  for (GLint n = 0;; ++n) {
    glTexImage2D(GL_TEXTURE_2D, n, internal, level.width, level.height, 0, format, GL_UNSIGNED_BYTE,
                 level.pixels.data());
    if (!image.mipmaps || (level.width == 1 && level.height == 1)) break;
    level = halvedLevel(level, channels);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, image.mipmaps ? 1000 : 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  t.hasImage = true;
}

ProgramBuild ModernBackend::buildProgram(const std::string &vertexSource, const std::string &fragmentSource) {
  ProgramBuild build;
  std::string sources[2];
  const std::string *inputs[2] = {&vertexSource, &fragmentSource};
  for (int i = 0; i < 2; ++i) {
    std::string problem;
    // The text up to a zero byte, as the legacy back end hands it over.
    if (!translateGlsl(inputs[i]->c_str(), i == 0 ? GlslStage::Vertex : GlslStage::Fragment, target_,
                       sources[i], problem)) {
      build.failedStep = BuildStep::Translate;
      build.failedStage = i;
      build.log = problem;
      return build;
    }
  }
  const GLuint program = compileAndLink(sources, build);
  if (!program) return build;
  ShowProgram &p = showPrograms_[program];
  p.modelView = glGetUniformLocation(program, kGlslModelView);
  p.projection = glGetUniformLocation(program, kGlslProjection);
  p.modelViewProjection = glGetUniformLocation(program, kGlslModelViewProjection);
  p.normalMatrix = glGetUniformLocation(program, kGlslNormalMatrix);
  build.program = program;
  return build;
}

FixedModes ModernBackend::fixedModes() {
  UnitMode modes[kUnits];
  for (int u = 0; u < kUnits; ++u)
    modes[u] = !unitTextures(u)                        ? UnitMode::Off
               : state_.env[u] == TextureEnv::Modulate ? UnitMode::Modulate
                                                       : UnitMode::Add;
  return {modes[0], modes[1]};
}

const FixedProgram &ModernBackend::fixedProgram(const FixedProgramKey &key) {
  FixedProgram &program = fixedPrograms_[key];
  if (program.object) return program;
  const std::string sources[2] = {
      std::string(glslVersion(target_)) + glslPrecision(target_) + fixedVertexSource(key),
      std::string(glslVersion(target_)) + glslPrecision(target_) + fixedFragmentSource(key.modes)};
  ProgramBuild build;
  program.object = compileAndLink(sources, build);
  if (program.object) {
    bindGlProgram(program.object);
    glUniform1i(glGetUniformLocation(program.object, "unit0"), 0);
    glUniform1i(glGetUniformLocation(program.object, "unit1"), 1);
    program.modelViewProjection = glGetUniformLocation(program.object, "modelViewProjection");
    program.keep = glGetUniformLocation(program.object, "keep");
    program.weight = glGetUniformLocation(program.object, "weight");
  }
  return program;
}

void ModernBackend::setUniform(const UniformValue &u) {
  if (!state_.program) return;
  endQuadRun();
  std::vector<UniformValue> &values = showPrograms_[state_.program].values;
  auto same = std::find_if(values.begin(), values.end(),
                           [&](const UniformValue &v) { return v.location == u.location; });
  if (same == values.end())
    values.push_back(u);
  else
    *same = u;
  snapshotKnown_ = false;
}

uint32_t ModernBackend::programState() {
  if (!snapshotKnown_ || snapshots_.empty()) {
    snapshots_.push_back(
        {state_.program, showPrograms_[state_.program].values, modelview_.top(), projection_.top()});
    snapshotKnown_ = true;
  }
  return static_cast<uint32_t>(snapshots_.size());
}

void ModernBackend::applySnapshot(uint32_t programState) {
  if (appliedSnapshot_ == programState) return;
  appliedSnapshot_ = programState;
  const ProgramSnapshot &s = snapshots_[programState - 1];
  bindGlProgram(s.program);
  for (const UniformValue &u : s.values)
    if (u.integer)
      glUniform1i(u.location, u.integerValue);
    else
      glUniform4fv(u.location, 1, u.value);
  const ShowProgram &p = showPrograms_[s.program];
  if (p.modelView >= 0) glUniformMatrix4fv(p.modelView, 1, GL_FALSE, s.modelView.m);
  if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, s.projection.m);
  if (p.modelViewProjection >= 0) {
    const Matrix4 mvp = matrix::product(s.projection, s.modelView);
    glUniformMatrix4fv(p.modelViewProjection, 1, GL_FALSE, mvp.m);
  }
  if (p.normalMatrix >= 0) {
    float n[9];
    matrix::normalMatrix(s.modelView, n);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, n);
  }
}

void ModernBackend::flush() {
  // Between begin and end GL takes no state change, so nothing comes here
  // that would need the primitive under way drawn.
  if (recorder_.inside()) return;
  recorder_.endQuadRun();
  draw();
  recorder_.clear();
  snapshots_.clear();
  snapshotKnown_ = false;
  // What comes after (a clear, a read, a blit) finds the switches as they
  // were last set.
  applyRaster(state_.raster);
}

void ModernBackend::draw() {
  const size_t total = recorder_.indexCount();
  const std::vector<DrawList> &lists = recorder_.lists();
  const size_t used = recorder_.count();
  if (total > 0) {
    // The layouts' streams one after another in the vertex buffer.
    size_t streamAt[kLayouts], streamBytes[kLayouts], vertexBytes = 0;
    for (int l = 0; l < kLayouts; ++l) {
      streamAt[l] = vertexBytes;
      streamBytes[l] = recorder_.stream(l).count * static_cast<size_t>(kLayoutFloats[l]) * sizeof(float);
      vertexBytes += streamBytes[l];
    }
    reserveBuffer(GL_ARRAY_BUFFER, vertexCapacity_, vertexBytes);
    for (int l = 0; l < kLayouts; ++l)
      if (streamBytes[l] > 0)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamAt[l]),
                        static_cast<GLsizeiptr>(streamBytes[l]), recorder_.stream(l).storage.data());
    // Every list is in the index buffer before the first draw reads it.
    reserveBuffer(GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, total * sizeof(GLuint));
    size_t offset = 0;
    for (size_t i = 0; i < used; ++i) {
      const size_t bytes = lists[i].indices.size() * sizeof(GLuint);
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                      lists[i].indices.data());
      offset += bytes;
    }
    offset = 0;
    appliedSnapshot_ = 0;
    int pointedLayout = -1;
    for (size_t i = 0; i < used; ++i) {
      const DrawList &list = lists[i];
      if (list.indices.empty()) continue;
      const int layout = list.key.layout();
      if (layout != pointedLayout) pointAttributes(layout, streamAt[layout]);
      pointedLayout = layout;
      applyRaster(list.key.raster);
      if (list.key.programState)
        applySnapshot(list.key.programState);
      else
        bindGlProgram(fixedProgram({list.key.modes}).object);
      bindUnits(list.key.used, list.key.bound);
      glDrawElements(list.key.lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(list.indices.size()),
                     GL_UNSIGNED_INT, reinterpret_cast<const void *>(offset));
      offset += list.indices.size() * sizeof(GLuint);
    }
  }
  const bool all[kUnits] = {true, true};
  bindUnits(all, state_.bound);
  restoreActiveUnit();
}

}  // namespace

std::unique_ptr<BackendImpl> makeModernBackend(GlslTarget target, std::string &error) {
  auto backend = std::make_unique<ModernBackend>(target);
  if (!backend->start(error)) return nullptr;
  return backend;
}

}  // namespace gfx
