// What a back end of the drawing interface implements: one method for every
// operation of render/gfx.h past set-up. The front end (render/gfx.cpp) owns
// the one back end of the current GL context and forwards to it. Internal to
// the render layer.
#pragma once

#include <memory>
#include <string>

#include "render/gfx.h"
#include "render/glsl_dialect.h"

namespace gfx {

class BackendImpl {
 public:
  virtual ~BackendImpl() = default;

  virtual void begin(Primitive primitive) = 0;
  virtual void end() = 0;
  virtual void colour(uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) = 0;
  virtual void colourFloat(float r, float g, float b) = 0;
  virtual void texCoord(float s, float t) = 0;
  virtual void texCoord(int unit, float s, float t) = 0;
  virtual void normal(float x, float y, float z) = 0;
  virtual void vertex(float x, float y) = 0;
  virtual void vertex(float x, float y, float z) = 0;

  virtual void matrixMode(MatrixStack stack) = 0;
  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  virtual void loadIdentity() = 0;
  virtual void loadMatrix(const float m[16]) = 0;
  virtual void translate(float x, float y, float z) = 0;
  virtual void rotate(float degrees, float x, float y, float z) = 0;
  virtual void scale(float x, float y, float z) = 0;
  virtual void perspective(double fovyDegrees, double aspect, double zNear, double zFar) = 0;
  virtual void ortho(double left, double right, double bottom, double top, double zNear, double zFar) = 0;
  virtual void ortho2D(double left, double right, double bottom, double top) = 0;
  virtual void lookAt(const double eye[3], const double centre[3], const double up[3]) = 0;
  virtual void currentMatrix(MatrixStack stack, float m[16]) = 0;

  virtual void setEnabled(Capability capability, bool on) = 0;
  virtual void blendFunc(BlendFactor source, BlendFactor destination) = 0;
  virtual void depthMask(bool write) = 0;
  virtual void frontFace(Winding front) = 0;
  virtual void shadeModel(Shading shading) = 0;
  virtual void preferNicestSmoothing() = 0;
  virtual void scissor(int x, int y, int width, int height) = 0;
  virtual void viewport(const Rect &rect) = 0;
  virtual Rect currentViewport() = 0;
  virtual void resetCapabilities() = 0;
  virtual void pushAllState() = 0;
  virtual void popAllState() = 0;

  virtual void clearColour(float r, float g, float b, float a) = 0;
  virtual void clearDefaults() = 0;
  virtual void clear(bool colour, bool depth) = 0;
  virtual void flush() = 0;
  virtual void finish() = 0;
  virtual void readPixels(const Rect &rect, uint8_t *rgba) = 0;

  virtual void activeTexture(int unit) = 0;
  virtual void textureEnv(TextureEnv env) = 0;
  virtual void bindTexture(uint32_t name) = 0;
  virtual uint32_t newTextureName() = 0;
  virtual void uploadTexture(uint32_t name, const TextureImage &image) = 0;
  virtual void magnifyLinear() = 0;

  virtual bool hasShaderPrograms() = 0;
  virtual ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource) = 0;
  virtual void useProgram(Program program) = 0;
  virtual int uniformLocation(Program program, const char *name) = 0;
  virtual void uniform(int location, const float value[4]) = 0;
  virtual void uniform(int location, int value) = 0;

  virtual bool hasRenderTargets() = 0;
  virtual uint32_t renderTarget(uint32_t target, int width, int height, bool topRowFirst) = 0;
  virtual void bindRenderTarget(uint32_t target) = 0;
  virtual void blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround) = 0;
};

// On the current GL context, GLEW loaded; null with one line in `error`.
// The modern back end's target says which context it is on: Desktop330 a
// 3.3 core one, Es300 OpenGL ES 3.0 (or WebGL 2).
std::unique_ptr<BackendImpl> makeLegacyBackend(std::string &error);
std::unique_ptr<BackendImpl> makeModernBackend(GlslTarget target, std::string &error);

}  // namespace gfx
