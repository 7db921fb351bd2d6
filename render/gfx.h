// gfx: the one drawing interface of the show. Every scene, overlay, mesh,
// image rectangle, the loading picture, the readout, the scaled frame, the
// texture uploads and the shader programs draw through it; nothing above the
// render layer calls OpenGL. It speaks the show's own vocabulary (primitives
// begun and ended with per-vertex attributes, matrix stacks, the handful of
// states the show sets) and hands it to one of two back ends chosen at
// set-up:
//
//   legacy  OpenGL 1.x as the show was written: every call becomes the GL
//           call of the same name, so the frames are those of the fixed
//           pipeline (render/gfx_legacy.cpp).
//   modern  OpenGL 3.3 core or OpenGL ES 3.0 (and WebGL 2): vertices
//           streamed into buffers, its own matrix stacks, small programs in
//           place of the fixed pipeline, the show's shader files translated
//           at load for GLSL 3.30 core or GLSL ES 3.00 (render/gfx_modern.cpp).
//
// The back end and the render layer's state (render/render_context.h) live
// in one context, made by setup() on the current GL context and ended by
// shutdown() before that context goes. Needs a current GL context
// (platform/) and GLEW.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// What to draw with, as --renderer names it: the back end and the context it
// runs on. Legacy is the fixed pipeline on a compatibility context; Modern
// the modern back end on a 3.3 core context; Gles the modern back end on an
// OpenGL ES 3.0 context. Auto is a choice, not a back end: the display code
// tries Modern, then Gles, then Legacy, and backend() says which one runs.
enum class Backend { Auto, Legacy, Modern, Gles };
// "auto", "legacy", "modern" and "gles"; false for anything else.
bool parseBackend(const std::string &text, Backend &backend);
const char *backendName(Backend backend);

struct Description {
  // Legacy, Modern or Gles: the kind of the current context.
  Backend backend = Backend::Legacy;
  // The picture's size in the show's pixels, which scenes and image
  // rectangles are laid out in (render/screen.h).
  int width = 800;
  int height = 600;
};

// Loads the GL entry points and starts the back end on the current GL
// context. False with one line in `error` when the context cannot serve it.
bool setup(const Description &description, std::string &error);
void shutdown();
bool isSetUp();
Backend backend();

// ---- Primitives: begin, per-vertex attributes, end.
enum class Primitive { Lines, Triangles, Quads };
void begin(Primitive primitive);
void end();
// The current attributes, kept until changed (also outside begin/end).
void colour(uint8_t r, uint8_t g, uint8_t b);
void colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void colourFloat(float r, float g, float b);
// Texture coordinates of unit 0, or of a given unit (0 or 1).
void texCoord(float s, float t);
void texCoord(int unit, float s, float t);
void normal(float x, float y, float z);
// A vertex with the current attributes (z = 0 for the two-value form).
void vertex(float x, float y);
void vertex(float x, float y, float z);

// ---- Matrix stacks: model-view, projection, and one texture matrix per unit
// (the active unit's). Transforms multiply the current matrix on the right.
enum class MatrixStack { Modelview, Projection, Texture };
void matrixMode(MatrixStack stack);
void pushMatrix();
void popMatrix();
void loadIdentity();
void loadMatrix(const float m[16]);
void translate(float x, float y, float z);
void rotate(float degrees, float x, float y, float z);
void scale(float x, float y, float z);
void perspective(double fovyDegrees, double aspect, double zNear, double zFar);
void ortho(double left, double right, double bottom, double top, double zNear, double zFar);
// ortho with the depth range -1..1.
void ortho2D(double left, double right, double bottom, double top);
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ);
// The top of a stack (of the active unit for Texture), column-major.
void currentMatrix(MatrixStack stack, float m[16]);

// ---- States.
enum class Capability { Blend, DepthTest, CullFace, Texture2D, ScissorTest };
// Texture2D is the active unit's.
void enable(Capability capability);
void disable(Capability capability);
enum class BlendFactor { One, SrcColour, DstColour, SrcAlpha, OneMinusSrcAlpha };
void blendFunc(BlendFactor source, BlendFactor destination);
void depthMask(bool write);
enum class Winding { Clockwise, CounterClockwise };
void frontFace(Winding front);
enum class Shading { Smooth, Flat };
void shadeModel(Shading shading);
// The nicest line and polygon smoothing, should smoothing ever be on.
void preferNicestSmoothing();
void scissor(int x, int y, int width, int height);
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};
void viewport(const Rect &rect);
Rect currentViewport();
// Turns off every capability a picture drawn over a frame must not inherit
// (depth test, culling, scissor and the ones the show never uses); polygons
// filled, every colour channel written.
void resetCapabilities();
// Saves and restores the whole drawing state (enables, blending, texture
// units and the active one, colour, the shader program); the program is set
// to none in between.
void pushAllState();
void popAllState();

// ---- The picture.
void clearColour(float r, float g, float b, float a);
// The clear colour index 0 and depth 1.
void clearDefaults();
void clear(bool colour, bool depth);
// Hands what is batched to GL.
void flush();
// Waits until GL has finished the picture.
void finish();
// RGBA bytes of the rectangle, bottom row first, of the buffer being drawn.
void readPixels(const Rect &rect, uint8_t *rgba);

// ---- Textures, named by the caller (the registry's names from 2000 on) or by
// newTextureName.
void activeTexture(int unit);
enum class TextureEnv { Modulate, Add };
// The active unit's combination of the incoming colour with its texel.
void textureEnv(TextureEnv env);
// Binds on the active unit; 0 is no texture.
void bindTexture(uint32_t name);
uint32_t newTextureName();
enum class PixelFormat { Rgb, Bgr, Rgba, Alpha };
enum class Filter { Nearest, Linear };
struct TextureImage {
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::Rgb;
  const uint8_t *pixels = nullptr;  // rows packed tightly, bottom row first
  Filter filter = Filter::Linear;
  bool mipmaps = false;  // a full chain, each level the 2 x 2 mean of the one above
};
// Binds the name on the active unit (it stays bound) and gives it the image.
void uploadTexture(uint32_t name, const TextureImage &image);
// Linear magnification for the texture bound on the active unit.
void magnifyLinear();

// ---- Shader programs: the show's GLSL 1.10 files, one source for both back
// ends. 0 is no program (the fixed pipeline's drawing).
using Program = uint32_t;
bool hasShaderPrograms();
enum class BuildStep { Translate, Compile, Link };
struct ProgramBuild {
  Program program = 0;
  BuildStep failedStep = BuildStep::Compile;
  int failedStage = 0;  // 0 the vertex stage, 1 the fragment stage
  std::string log;      // the compiler's, linker's or translator's words
};
ProgramBuild buildProgram(const std::string &vertexSource, const std::string &fragmentSource);
void useProgram(Program program);
// -1 when the program has no such uniform. The setters act on the current program.
int uniformLocation(Program program, const char *name);
void uniform(int location, const float value[4]);
void uniform(int location, int value);

// ---- Render targets: a colour and depth picture of its own to draw into,
// of the window's own precision. The window's buffer is target 0; reading
// pixels reads the bound target.
bool hasRenderTargets();
// Makes or resizes a target; 0 when the driver cannot complete it. A target
// of `topRowFirst` stores its rows as a window surface does, so that the
// rasterizer's edge rules and the pictures drawn are the window's to the
// pixel (where the driver has clip control; elsewhere an edge pixel may
// differ); its pixels still read bottom row first.
uint32_t renderTarget(uint32_t target, int width, int height, bool topRowFirst = false);
void bindRenderTarget(uint32_t target);
// Copies the whole target into `into` of the window's buffer, linearly
// filtered; with `clearAround`, the window's pixels outside it are cleared.
void blitToWindow(uint32_t target, int width, int height, const Rect &into, bool clearAround);

}  // namespace gfx
