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
// A third, the recording back end (render/gfx_recording.h), draws nothing
// and needs no GL context: the tests' back end.
//
// The back end and the render layer's state (render/render_context.h) live
// in one context, made by setup() on the current GL context and ended by
// shutdown() before that context goes. Needs a current GL context
// (platform/) and GLEW, but for the recording back end.
#pragma once

#include <cstdint>
#include <string>

#include "math/vector3.h"

namespace gfx {

// What to draw with, as --renderer names it: the back end and the context it
// runs on. Legacy is the fixed pipeline on a compatibility context; Modern
// the modern back end on a 3.3 core context; Gles the modern back end on an
// OpenGL ES 3.0 context. Auto is a choice, not a back end: the display code
// tries Modern, then Gles, then Legacy, and backend() says which one runs.
// Recording draws nothing and needs no GL context (render/gfx_recording.h):
// the tests' back end, which --renderer does not name.
enum class Backend { Auto, Legacy, Modern, Gles, Recording };
// "auto", "legacy", "modern" and "gles"; false for anything else.
bool parseBackend(const std::string &text, Backend &backend);
const char *backendName(Backend backend);

struct Description {
  // Legacy, Modern or Gles: the kind of the current context; or Recording.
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

// ---- The vocabulary.
enum class Primitive { Lines, Triangles, Quads };
enum class MatrixStack { Modelview, Projection, Texture };
enum class Capability { Blend, DepthTest, CullFace, Texture2D, ScissorTest };
enum class BlendFactor { One, SrcColour, DstColour, SrcAlpha, OneMinusSrcAlpha };
enum class Winding { Clockwise, CounterClockwise };
enum class Shading { Smooth, Flat };
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};
enum class TextureEnv { Modulate, Add };
enum class PixelFormat { Rgb, Bgr, Rgba, Alpha };
enum class Filter { Nearest, Linear };
struct TextureImage {
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::Rgb;
  const uint8_t *pixels = nullptr;  // rows packed tightly, bottom row first
  Filter filter = Filter::Linear;
  bool mipmaps = false;  // a full chain, each level the 2 x 2 mean of the one above
};
// A run of a mesh's triangles, faces [firstFace, endFace) of `faces` (three
// corner indices each into the other arrays). With `morphPositions`, a
// corner's position is (1 - morphWeight) * positions + morphWeight *
// morphPositions.
struct MeshRun {
  const Vector3 *positions = nullptr, *normals = nullptr;
  const float (*texCoords)[2] = nullptr;
  const uint16_t (*faces)[3] = nullptr;
  int firstFace = 0, endFace = 0;
  bool bothUnits = false;  // texture coordinates for units 0 and 1, or unit 0's alone
  const Vector3 *morphPositions = nullptr;
  float morphWeight = 0;
};
// A shader program of the show (its GLSL 1.10 files, one source for both
// back ends); 0 is no program, the fixed pipeline's drawing.
using Program = uint32_t;
enum class BuildStep { Translate, Compile, Link };
struct ProgramBuild {
  Program program = 0;
  BuildStep failedStep = BuildStep::Compile;
  int failedStage = 0;  // 0 the vertex stage, 1 the fragment stage
  std::string log;      // the compiler's, linker's or translator's words
};

// ---- The operations past set-up, each declared once here. From this list
// come the functions below (render/gfx.cpp forwards each to the back end),
// the back ends' table (render/gfx_backend.h) and the recording back end
// (render/gfx_recording.h). An entry is
//   X(result, name, (parameters), (arguments), its result without a back end)
// Before set-up and after shutdown an operation does nothing (void()) and a
// query answers its last column.
#define VORLANTH_GFX_OPERATIONS(X)                                                                      \
  /* Primitives: begin, per-vertex attributes, end. The current attributes                              \
     are kept until changed (also outside begin and end); texture                                       \
     coordinates are unit 0's or a given unit's (0 or 1); a two-value vertex                            \
     has z = 0. */                                                                                      \
  X(void, begin, (Primitive primitive), (primitive), void())                                            \
  X(void, end, (), (), void())                                                                          \
  X(void, colour, (uint8_t r, uint8_t g, uint8_t b), (r, g, b), void())                                 \
  X(void, colour, (uint8_t r, uint8_t g, uint8_t b, uint8_t a), (r, g, b, a), void())                   \
  X(void, colourFloat, (float r, float g, float b), (r, g, b), void())                                  \
  X(void, texCoord, (float s, float t), (s, t), void())                                                 \
  X(void, texCoord, (int unit, float s, float t), (unit, s, t), void())                                 \
  X(void, normal, (float x, float y, float z), (x, y, z), void())                                       \
  X(void, vertex, (float x, float y), (x, y), void())                                                   \
  X(void, vertex, (float x, float y, float z), (x, y, z), void())                                       \
  /* A mesh's run, as its corners sent one by one between begin(Triangles)                              \
     and end: texture coordinates, normal, position; the colour the                                     \
     current one. A back end may keep the corners in a buffer of its own for                            \
     as long as they stay the same. */                                                                  \
  X(void, meshRun, (const MeshRun &run), (run), void())                                                 \
  /* Matrix stacks: model-view, projection, and one texture matrix per unit                             \
     (the active unit's). Transforms multiply the current matrix on the                                 \
     right; ortho2D is ortho with the depth range -1..1; currentMatrix is                               \
     the top of a stack (of the active unit for Texture), column-major. */                              \
  X(void, matrixMode, (MatrixStack stack), (stack), void())                                             \
  X(void, pushMatrix, (), (), void())                                                                   \
  X(void, popMatrix, (), (), void())                                                                    \
  X(void, loadIdentity, (), (), void())                                                                 \
  X(void, loadMatrix, (const float m[16]), (m), void())                                                 \
  X(void, translate, (float x, float y, float z), (x, y, z), void())                                    \
  X(void, rotate, (float degrees, float x, float y, float z), (degrees, x, y, z), void())               \
  X(void, scale, (float x, float y, float z), (x, y, z), void())                                        \
  X(void, perspective, (double fovyDegrees, double aspect, double zNear, double zFar),                  \
    (fovyDegrees, aspect, zNear, zFar), void())                                                         \
  X(void, ortho, (double left, double right, double bottom, double top, double zNear, double zFar),     \
    (left, right, bottom, top, zNear, zFar), void())                                                    \
  X(void, ortho2D, (double left, double right, double bottom, double top), (left, right, bottom, top),  \
    void())                                                                                             \
  X(void, lookAt, (const double eye[3], const double centre[3], const double up[3]), (eye, centre, up), \
    void())                                                                                             \
  X(void, currentMatrix, (MatrixStack stack, float m[16]), (stack, m), identityMatrix(m))               \
  /* States. Texture2D is the active unit's. preferNicestSmoothing asks for                             \
     the nicest line and polygon smoothing, should smoothing ever be on.                                \
     resetCapabilities turns off every capability a picture drawn over a                                \
     frame must not inherit (depth test, culling, scissor and the ones the                              \
     show never uses), polygons filled, every colour channel written.                                   \
     pushAllState saves the whole drawing state (enables, blending, texture                             \
     units and the active one, colour, the shader program) and sets the                                 \
     program to none; popAllState restores it. */                                                       \
  X(void, setEnabled, (Capability capability, bool on), (capability, on), void())                       \
  X(void, blendFunc, (BlendFactor source, BlendFactor destination), (source, destination), void())      \
  X(void, depthMask, (bool write), (write), void())                                                     \
  X(void, frontFace, (Winding front), (front), void())                                                  \
  X(void, shadeModel, (Shading shading), (shading), void())                                             \
  X(void, preferNicestSmoothing, (), (), void())                                                        \
  X(void, scissor, (int x, int y, int width, int height), (x, y, width, height), void())                \
  X(void, viewport, (const Rect &rect), (rect), void())                                                 \
  X(Rect, currentViewport, (), (), Rect{})                                                              \
  X(void, resetCapabilities, (), (), void())                                                            \
  X(void, pushAllState, (), (), void())                                                                 \
  X(void, popAllState, (), (), void())                                                                  \
  /* The picture. clearDefaults: the clear colour index 0 and depth 1.                                  \
     flush hands what is batched to GL; finish waits until GL has finished                              \
     the picture; readPixels gives RGBA bytes of the rectangle, bottom row                              \
     first, of the buffer being drawn. */                                                               \
  X(void, clearColour, (float r, float g, float b, float a), (r, g, b, a), void())                      \
  X(void, clearDefaults, (), (), void())                                                                \
  X(void, clear, (bool colour, bool depth), (colour, depth), void())                                    \
  X(void, flush, (), (), void())                                                                        \
  X(void, finish, (), (), void())                                                                       \
  X(void, readPixels, (const Rect &rect, uint8_t *rgba), (rect, rgba), void())                          \
  /* Textures, named by the caller (the registry's names from 2000 on) or by                            \
     newTextureName. textureEnv is the active unit's combination of the                                 \
     incoming colour with its texel; bindTexture binds on the active unit (0                            \
     is no texture); uploadTexture binds the name on the active unit (it                                \
     stays bound) and gives it the image; magnifyLinear gives the texture                               \
     bound on the active unit linear magnification. */                                                  \
  X(void, activeTexture, (int unit), (unit), void())                                                    \
  X(void, textureEnv, (TextureEnv env), (env), void())                                                  \
  X(void, bindTexture, (uint32_t name), (name), void())                                                 \
  X(uint32_t, newTextureName, (), (), 0)                                                                \
  X(void, uploadTexture, (uint32_t name, const TextureImage &image), (name, image), void())             \
  X(void, magnifyLinear, (), (), void())                                                                \
  /* Shader programs. uniformLocation is -1 when the program has no such                                \
     uniform (and for program 0); the setters act on the current program. */                            \
  X(bool, hasShaderPrograms, (), (), false)                                                             \
  X(ProgramBuild, buildProgram, (const std::string &vertexSource, const std::string &fragmentSource),   \
    (vertexSource, fragmentSource), noContextBuild())                                                   \
  X(void, useProgram, (Program program), (program), void())                                             \
  X(int, uniformLocation, (Program program, const char *name), (program, name), -1)                     \
  X(void, uniform, (int location, const float value[4]), (location, value), void())                     \
  X(void, uniform, (int location, int value), (location, value), void())                                \
  /* Render targets: a colour and depth picture of its own to draw into, of                             \
     the window's own precision. The window's buffer is target 0; reading                               \
     pixels reads the bound target. renderTarget makes or resizes a target;                             \
     0 when the driver cannot complete it. A target of `topRowFirst` stores                             \
     its rows as a window surface does, so that the rasterizer's edge rules                             \
     and the pictures drawn are the window's to the pixel (where the driver                             \
     has clip control; elsewhere an edge pixel may differ); its pixels still                            \
     read bottom row first. blitToWindow copies the whole target into `into`                            \
     of the window's buffer, linearly filtered; with `clearAround`, the                                 \
     window's pixels outside it are cleared. */                                                         \
  X(bool, hasRenderTargets, (), (), false)                                                              \
  X(uint32_t, renderTarget, (uint32_t target, int width, int height, bool topRowFirst),                 \
    (target, width, height, topRowFirst), 0)                                                            \
  X(void, bindRenderTarget, (uint32_t target), (target), void())                                        \
  X(void, blitToWindow, (uint32_t target, int width, int height, const Rect &into, bool clearAround),   \
    (target, width, height, into, clearAround), void())

#define VORLANTH_GFX_DECLARE(result, name, parameters, arguments, otherwise) result name parameters;
VORLANTH_GFX_OPERATIONS(VORLANTH_GFX_DECLARE)
#undef VORLANTH_GFX_DECLARE

// ---- The shorter forms the show writes.
inline void enable(Capability capability) { setEnabled(capability, true); }
inline void disable(Capability capability) { setEnabled(capability, false); }
void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ);
// A target stored bottom row first.
inline uint32_t renderTarget(uint32_t target, int width, int height) {
  return renderTarget(target, width, height, false);
}

}  // namespace gfx
