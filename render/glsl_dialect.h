// The show's shader files are GLSL 1.10 with the fixed pipeline's built-ins;
// the modern back end runs them as GLSL 3.30 core (desktop) or 3.00 ES
// (OpenGL ES 3.0, WebGL 2) from the same text. This is the translation: the
// version line swapped for the target's header, `attribute` and `varying`
// for `in` and `out`, texture2D for texture, and each built-in the files use
// for an attribute, a uniform or an output of the back end's own:
//
//   gl_Vertex, gl_Normal, gl_Color (vertex stage), gl_MultiTexCoord0/1
//                        the vertex attributes at kGlsl*Location (texture
//                        coordinates as s, t, q, r being 0)
//   gl_ModelViewMatrix, gl_ProjectionMatrix, gl_ModelViewProjectionMatrix,
//   gl_NormalMatrix      uniforms the back end sets before each draw
//   ftransform()         the model-view-projection matrix times the vertex
//   gl_TexCoord[], gl_FrontColor, gl_Color (fragment stage)
//                        outputs and inputs between the stages
//   gl_FragColor         the fragment stage's output
//
// Anything else of the old pipeline (its lights, fog, other built-ins) has no
// counterpart: the file does not translate, and says which name it used.
// Comments and preprocessor lines pass through. Pure: no GL. Needs nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gfx {

enum class GlslStage { Vertex, Fragment };
enum class GlslTarget { Desktop330, Es300 };

// The vertex attributes' locations, shared with the back end's vertex layout.
constexpr int kGlslPositionLocation = 0;
constexpr int kGlslColourLocation = 1;
constexpr int kGlslTexCoord0Location = 2;
constexpr int kGlslTexCoord1Location = 3;
constexpr int kGlslNormalLocation = 4;
// The names the translated text gives them and the uniforms.
extern const char *const kGlslAttributeNames[5];
constexpr const char *kGlslModelView = "vorlanth_ModelViewMatrix";
constexpr const char *kGlslProjection = "vorlanth_ProjectionMatrix";
constexpr const char *kGlslModelViewProjection = "vorlanth_ModelViewProjectionMatrix";
constexpr const char *kGlslNormalMatrix = "vorlanth_NormalMatrix";

// The target's version line, and the default precisions that follow the
// directives (ES; none on the desktop).
const char *glslVersion(GlslTarget target);
const char *glslPrecision(GlslTarget target);

// What a shader file may ask of a driver's compiler, checked before any text
// reaches it on either back end: a macro chain that doubles 40 times grows to
// terabytes inside the driver's preprocessor, and one long expression
// overflows its parser's stack. The show's own files stay far below (at most
// 302 tokens a file and 85 a statement).
constexpr size_t kGlslMaxTokens = 32768;          // a file, its macros expanded
constexpr size_t kGlslMaxStatementTokens = 4096;  // between two of ; { }
constexpr int kGlslMaxNesting = 64;               // brackets, #if blocks, macros in macros

// The file's tokens with its macros expanded (comments and directives left
// out, both branches of a conditional the pre-pass cannot decide kept), for
// the checks below. False with one line in `problem` when the file passes one
// of the limits above; the work is bounded by them whatever the file holds.
bool preprocessGlsl(const std::string &source, std::vector<std::string> &tokens, std::string &problem);

// GLSL 1.10's link rule, over both stages' preprocessed tokens: every
// component of a varying that the fragment stage's running code reads is
// written by the vertex stage's (GLSL 3.30 links an input nobody writes, so
// the translation alone would lose the rule). False with one line in
// `problem`. Checked once the driver has compiled both files.
bool checkGlslVaryings(const std::vector<std::string> &vertex, const std::vector<std::string> &fragment,
                       std::string &problem);

// False with one line in `problem` when the text cannot be translated.
bool translateGlsl(const std::string &source, GlslStage stage, GlslTarget target, std::string &out,
                   std::string &problem);

}  // namespace gfx
