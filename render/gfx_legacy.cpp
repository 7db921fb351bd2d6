// The legacy back end: every operation is the OpenGL 1.x call (with GLU and
// the ARB shader objects) that the show was written with, in the same order,
// so its frames are the fixed pipeline's, bit for bit. Needs a compatibility
// context.
#include "platform/gl.h"

#include "render/gfx_gl_common.h"

namespace gfx {
namespace {

// Quads leaves the switch by break, so the return below serves it and every path returns a value.
GLenum glPrimitive(Primitive primitive) {
  switch (primitive) {
    case Primitive::Lines: return GL_LINES;
    case Primitive::Triangles: return GL_TRIANGLES;
    case Primitive::Quads: break;
  }
  return GL_QUADS;
}

// Unit 1 is the second texture unit; any other number falls back to the first, so 0 and 2 both
// give GL_TEXTURE0_ARB.
GLenum glTextureUnit(int unit) { return unit == 1 ? GL_TEXTURE1_ARB : GL_TEXTURE0_ARB; }

GLenum glPixelFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::Rgb: return GL_RGB;
    case PixelFormat::Bgr: return GL_BGR_EXT;
    case PixelFormat::Rgba: return GL_RGBA;
    case PixelFormat::Alpha: break;
  }
  return GL_ALPHA;
}

// The components of an upload's internal format, as GLU takes them.
GLint glComponents(PixelFormat format) {
  // Rgb and Bgr share a count because byte order concerns only the source format from
  // glPixelFormat. Alpha goes by its GL name, since a count of 1 would mean luminance.
  switch (format) {
    case PixelFormat::Rgb:
    case PixelFormat::Bgr: return 3;
    case PixelFormat::Rgba: return 4;
    case PixelFormat::Alpha: break;
  }
  return GL_ALPHA;
}

// Calls go straight to GL, which holds the current matrices, colours and bindings; the only state
// added to the base's is the stack of saved programs.
class LegacyBackend final : public GlBackend {
 public:
  // False means desktop OpenGL, so the base reads the window's alpha bits from GL_BACK_LEFT and
  // sets the clip origin with the non-EXT call.
  LegacyBackend() : GlBackend(false) {}
  // Until end(), GL accepts little beyond colours, normals, texture coordinates and vertices;
  // binding a texture or changing a matrix in between is an error.
  void begin(Primitive primitive) override { glBegin(glPrimitive(primitive)); }
  void end() override { glEnd(); }
  void colour(uint8_t r, uint8_t g, uint8_t b) override { glColor3ub(r, g, b); }
  void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { glColor4ub(r, g, b, a); }
  void colourFloat(float r, float g, float b) override { glColor3f(r, g, b); }
  void texCoord(float s, float t) override { glTexCoord2f(s, t); }
  void texCoord(int unit, float s, float t) override { glMultiTexCoord2fARB(glTextureUnit(unit), s, t); }
  void normal(float x, float y, float z) override { glNormal3f(x, y, z); }
  // A vertex takes the colour, normal and texture coordinates current at this call, so those must
  // be set before it. This form has z = 0.
  void vertex(float x, float y) override { glVertex2f(x, y); }
  void vertex(float x, float y, float z) override { glVertex3f(x, y, z); }
  void meshRun(const MeshRun &run) override { sendMeshRun(*this, run); }

  // Selects the stack that the matrix calls below work on. The texture stack is the active unit's
  // own.
  void matrixMode(MatrixStack stack) override { glMatrixMode(glMatrixStack(stack)); }
  void pushMatrix() override { glPushMatrix(); }
  void popMatrix() override { glPopMatrix(); }
  void loadIdentity() override { glLoadIdentity(); }
  void loadMatrix(const float m[16]) override { glLoadMatrixf(m); }
  void translate(float x, float y, float z) override { glTranslatef(x, y, z); }
  void rotate(float degrees, float x, float y, float z) override { glRotatef(degrees, x, y, z); }
  void scale(float x, float y, float z) override { glScalef(x, y, z); }
  // Multiplies the current matrix instead of replacing it, as do ortho, ortho2D and lookAt;
  // loadIdentity must come first for a projection on its own.
  void perspective(double fovyDegrees, double aspect, double zNear, double zFar) override {
    gluPerspective(fovyDegrees, aspect, zNear, zFar);
  }
  void ortho(double left, double right, double bottom, double top, double zNear, double zFar) override {
    glOrtho(left, right, bottom, top, zNear, zFar);
  }
  // The same as ortho with zNear -1 and zFar 1.
  void ortho2D(double left, double right, double bottom, double top) override {
    gluOrtho2D(left, right, bottom, top);
  }
  void lookAt(const double eye[3], const double centre[3], const double up[3]) override {
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], up[0], up[1], up[2]);
  }
  // Reads the top of the named stack without changing the matrix mode, so later matrix calls still
  // go to the stack selected before.
  void currentMatrix(MatrixStack stack, float m[16]) override {
    const GLenum which = stack == MatrixStack::Modelview    ? GL_MODELVIEW_MATRIX
                         : stack == MatrixStack::Projection ? GL_PROJECTION_MATRIX
                                                            : GL_TEXTURE_MATRIX;
    glGetFloatv(which, m);
  }

  void setEnabled(Capability capability, bool on) override {
    if (on)
      glEnable(glCapability(capability));
    else
      glDisable(glCapability(capability));
  }
  void blendFunc(BlendFactor source, BlendFactor destination) override {
    glBlendFunc(glBlendFactor(source), glBlendFactor(destination));
  }
  // With writing off, clear() leaves the depth buffer as it is too, because GL applies the mask to
  // clears.
  void depthMask(bool write) override { glDepthMask(write ? GL_TRUE : GL_FALSE); }
  void frontFace(Winding front) override { glFrontFace(front == Winding::Clockwise ? GL_CW : GL_CCW); }
  void shadeModel(Shading shading) override { glShadeModel(shading == Shading::Flat ? GL_FLAT : GL_SMOOTH); }
  void preferNicestSmoothing() override {
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  }
  // Blending and GL_TEXTURE_2D are not in the list and keep their state. The texture entries are
  // switched off for the active unit only.
  void resetCapabilities() override {
    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_FOG, GL_CULL_FACE, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                       GL_STENCIL_TEST, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                       GL_TEXTURE_GEN_Q, GL_COLOR_LOGIC_OP, GL_TEXTURE_1D})
      glDisable(cap);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  void pushAllState() override {
    // Texture units (the active one too), enables, blending and colour are
    // saved by GL; the shader program is not, so it is kept by hand.
    savedPrograms_.push_back(glGetHandleARB ? glGetHandleARB(GL_PROGRAM_OBJECT_ARB) : 0);
    // Code run after the push starts on the fixed pipeline. Where the extension is missing a 0 was
    // saved, so the stack still grows by one for each push.
    if (savedPrograms_.back() && glUseProgramObjectARB) glUseProgramObjectARB(0);
    // This saves the matrix mode but not the matrices; those need pushMatrix and popMatrix.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  }
  void popAllState() override {
    // A pop without a push stops here, before it can underflow GL's attribute stacks.
    if (savedPrograms_.empty()) return;
    glPopClientAttrib();
    glPopAttrib();
    const GLhandleARB program = savedPrograms_.back();
    savedPrograms_.pop_back();
    if (program && glUseProgramObjectARB) glUseProgramObjectARB(program);
  }

  // Only sets the values that the next clear will use; 1.0 is the far end of the depth range.
  void clearDefaults() override {
    glClearIndex(0);
    glClearDepth(1.0);
  }
  // Nothing is batched here, so the flush that the base makes before its GL calls has no work to
  // do.
  void flush() override {}

  void activeTexture(int unit) override { glActiveTextureARB(glTextureUnit(unit)); }
  // Applies to the active unit. With a colour of 0.6 and a texel of 0.7, Add gives 1.0 after
  // clamping and Modulate gives 0.42.
  void textureEnv(TextureEnv env) override {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env == TextureEnv::Add ? GL_ADD : GL_MODULATE);
  }
  void bindTexture(uint32_t name) override { glBindTexture(GL_TEXTURE_2D, name); }
  void uploadTexture(uint32_t name, const TextureImage &image) override;

  // These are function pointers, null where the driver lacks the entry point, so all that building
  // and using a program needs is tested together.
  bool hasShaderPrograms() override {
    return glCreateShaderObjectARB && glShaderSourceARB && glCompileShaderARB && glGetObjectParameterivARB &&
           glGetInfoLogARB && glCreateProgramObjectARB && glAttachObjectARB && glLinkProgramARB &&
           glUseProgramObjectARB && glGetUniformLocationARB && glUniform4fvARB && glUniform1iARB;
  }
  ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource) override;
  void useProgram(Program program) override {
    if (glUseProgramObjectARB) glUseProgramObjectARB(program);
  }
  // GL also answers -1 for a name the program does not use, and it ignores a uniform set at that
  // location.
  int uniformLocation(Program program, const char *name) override {
    return program && hasShaderPrograms() ? glGetUniformLocationARB(program, name) : -1;
  }
  // Sets a value in the program in use, so useProgram must come before it.
  void uniform(int location, const float value[4]) override { glUniform4fvARB(location, 1, value); }
  void uniform(int location, int value) override { glUniform1iARB(location, value); }

 private:
  // One entry for each pushAllState not yet popped, latest last; 0 stands for no program.
  std::vector<GLhandleARB> savedPrograms_;
};

void LegacyBackend::uploadTexture(uint32_t name, const TextureImage &image) {
  // Rows are packed tightly (a 5-pixel RGB row is 15 bytes); at GL's default
  // row alignment of 4 such a picture would upload skewed and GL would read
  // past the end of the pixels.
  GLint alignment = 4;
  // Kept so that the last line can put back the caller's alignment.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, name);
  const GLint filter = image.filter == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLenum format = glPixelFormat(image.format);
  if (image.mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    // GLU scales a picture whose sides are not powers of two, then makes every level down to 1 x
    // 1, which the mipmap filter above needs.
    gluBuild2DMipmaps(GL_TEXTURE_2D, glComponents(image.format), image.width, image.height, format,
                      GL_UNSIGNED_BYTE, image.pixels);
  } else {
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    const GLint internal = image.format == PixelFormat::Alpha  ? GL_ALPHA
                           : image.format == PixelFormat::Rgba ? GL_RGBA
                                                               : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 image.pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Works for shaders and programs alike. The 9999 includes the terminating zero, so a longer log is
// cut to 9998 characters. The result is a copy, which the next call cannot overwrite.
std::string infoLog(GLhandleARB object) {
  static char buffer[10000];
  GLsizei length = 0;
  glGetInfoLogARB(object, 9999, &length, buffer);
  if (length < 0) length = 0;
  return std::string(buffer, static_cast<size_t>(length));
}

// Compiles both stages, then links, and stops at the first failure with that object's log. The
// program is filled in only after a successful link.
ProgramBuild LegacyBackend::buildProgram(const std::string &vertexSource, const std::string &fragmentSource) {
  ProgramBuild build;
  if (!hasShaderPrograms()) {
    build.log = "this OpenGL has no shader objects";
    return build;
  }
  const GLhandleARB shaders[2] = {glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB),
                                  glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB)};
  const std::string *sources[2] = {&vertexSource, &fragmentSource};
  for (int i = 0; i < 2; ++i) {
    // Handed over as a zero-terminated string: a zero byte ends the text.
    const GLcharARB *text = sources[i]->c_str();
    glShaderSourceARB(shaders[i], 1, &text, nullptr);
  }
  for (int i = 0; i < 2; ++i) {
    glCompileShaderARB(shaders[i]);
    GLint status = 0;
    glGetObjectParameterivARB(shaders[i], GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (status != 1) {
      build.failedStep = BuildStep::Compile;
      // 0 is the vertex shader and 1 the fragment shader, the order of the two arrays above.
      build.failedStage = i;
      build.log = infoLog(shaders[i]);
      return build;
    }
  }
  const GLhandleARB program = glCreateProgramObjectARB();
  glAttachObjectARB(program, shaders[0]);
  glAttachObjectARB(program, shaders[1]);
  glLinkProgramARB(program);
  GLint status = 0;
  glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
  if (status == 1) {
    build.program = program;
    return build;
  }
  // A program that failed to link cannot be made current.
  build.failedStep = BuildStep::Link;
  build.log = infoLog(program);
  return build;
}

}  // namespace

// The string is unnamed because nothing is written to it; missing shader support shows later,
// through hasShaderPrograms or the log of buildProgram.
std::unique_ptr<BackendImpl> makeLegacyBackend(std::string &) { return std::make_unique<LegacyBackend>(); }

}  // namespace gfx
