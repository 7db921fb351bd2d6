// The translation of GLSL 1.10 into GLSL 3.30 core and 3.00 ES: one pass over
// the tokens (identifiers are looked up, everything else is copied), then the
// declarations the replacements need, put before the first line of code.
#include "render/glsl_dialect.h"

#include <cctype>
#include <set>
#include <vector>

namespace gfx {

const char *const kGlslAttributeNames[5] = {"vorlanth_Vertex", "vorlanth_Color", "vorlanth_MultiTexCoord0",
                                            "vorlanth_MultiTexCoord1", "vorlanth_Normal"};

namespace {

// A built-in of the old pipeline: its name, the stage it belongs to, what
// stands in its place and the declarations that text needs.
struct Builtin {
  const char *name;
  GlslStage stage;
  const char *replacement;
  const char *declarations[3];
};

const char *const kVertexIn = "in vec4 vorlanth_Vertex;";
const char *const kMvpUniform = "uniform mat4 vorlanth_ModelViewProjectionMatrix;";

const Builtin kBuiltins[] = {
    {"gl_Vertex", GlslStage::Vertex, "vorlanth_Vertex", {kVertexIn}},
    {"gl_Color", GlslStage::Vertex, "vorlanth_Color", {"in vec4 vorlanth_Color;"}},
    // Texture coordinates arrive as (s, t, q); r is 0.
    {"gl_MultiTexCoord0",
     GlslStage::Vertex,
     "vec4(vorlanth_MultiTexCoord0.st, 0.0, vorlanth_MultiTexCoord0.p)",
     {"in vec3 vorlanth_MultiTexCoord0;"}},
    {"gl_MultiTexCoord1",
     GlslStage::Vertex,
     "vec4(vorlanth_MultiTexCoord1.st, 0.0, vorlanth_MultiTexCoord1.p)",
     {"in vec3 vorlanth_MultiTexCoord1;"}},
    {"gl_Normal", GlslStage::Vertex, "vorlanth_Normal", {"in vec3 vorlanth_Normal;"}},
    {"gl_ModelViewMatrix",
     GlslStage::Vertex,
     "vorlanth_ModelViewMatrix",
     {"uniform mat4 vorlanth_ModelViewMatrix;"}},
    {"gl_ProjectionMatrix",
     GlslStage::Vertex,
     "vorlanth_ProjectionMatrix",
     {"uniform mat4 vorlanth_ProjectionMatrix;"}},
    {"gl_ModelViewProjectionMatrix", GlslStage::Vertex, "vorlanth_ModelViewProjectionMatrix", {kMvpUniform}},
    {"gl_NormalMatrix", GlslStage::Vertex, "vorlanth_NormalMatrix", {"uniform mat3 vorlanth_NormalMatrix;"}},
    // The fixed pipeline's position: the same product, in the same order.
    {"ftransform",
     GlslStage::Vertex,
     "vorlanth_ftransform",
     {kMvpUniform, kVertexIn,
      "vec4 vorlanth_ftransform() { return vorlanth_ModelViewProjectionMatrix * vorlanth_Vertex; }"}},
    {"gl_TexCoord", GlslStage::Vertex, "vorlanth_TexCoord", {"out vec4 vorlanth_TexCoord[2];"}},
    {"gl_FrontColor", GlslStage::Vertex, "vorlanth_FrontColor", {"out vec4 vorlanth_FrontColor;"}},
    {"gl_Position", GlslStage::Vertex, "gl_Position", {}},
    {"gl_PointSize", GlslStage::Vertex, "gl_PointSize", {}},
    {"gl_TexCoord", GlslStage::Fragment, "vorlanth_TexCoord", {"in vec4 vorlanth_TexCoord[2];"}},
    {"gl_Color", GlslStage::Fragment, "vorlanth_FrontColor", {"in vec4 vorlanth_FrontColor;"}},
    {"gl_FragColor", GlslStage::Fragment, "vorlanth_FragColor", {"out vec4 vorlanth_FragColor;"}},
    {"gl_FragCoord", GlslStage::Fragment, "gl_FragCoord", {}},
    {"gl_FrontFacing", GlslStage::Fragment, "gl_FrontFacing", {}},
    {"gl_FragDepth", GlslStage::Fragment, "gl_FragDepth", {}},
};

// Functions renamed in the new dialect.
const char *const kFunctions[][2] = {
    {"texture2D", "texture"},
    {"texture2DProj", "textureProj"},
    {"texture2DLod", "textureLod"},
};

// Words that are free names in GLSL 1.10 but keywords or built-in functions
// of the new dialect: a file's own names of this spelling are renamed.
const std::set<std::string> kNewWords = {
    "texture", "textureProj", "textureLod", "flat",      "smooth",     "noperspective", "centroid",
    "layout",  "uint",        "uvec2",      "uvec3",     "uvec4",      "sample",        "patch",
    "lowp",    "mediump",     "highp",      "precision", "isampler2D", "usampler2D",    "sampler2DArray",
};

bool identifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Translation {
  const std::string &source;
  GlslStage stage;
  std::string out;
  std::vector<std::string> declarations;
  // Where the first line of code starts in `out`, once seen.
  size_t codeStart = std::string::npos;
  std::string problem;

  void declare(const char *declaration) {
    if (!declaration) return;
    for (const std::string &d : declarations)
      if (d == declaration) return;
    declarations.emplace_back(declaration);
  }

  // One identifier: its replacement, or a problem.
  bool identifier(const std::string &word) {
    for (const Builtin &b : kBuiltins)
      if (b.stage == stage && word == b.name) {
        for (const char *d : b.declarations) declare(d);
        out += b.replacement;
        return true;
      }
    if (word.compare(0, 3, "gl_") == 0) {
      problem = "uses " + word + ", which has no counterpart in the modern dialect";
      return false;
    }
    for (const auto &f : kFunctions)
      if (word == f[0]) {
        out += f[1];
        return true;
      }
    if (word == "varying")
      out += stage == GlslStage::Vertex ? "out" : "in";
    else if (word == "attribute" && stage == GlslStage::Vertex)
      out += "in";
    else if (kNewWords.count(word))
      out += "vorlanth_user_" + word;
    else
      out += word;
    return true;
  }

  // A preprocessor line starting at `i`; the version line is checked and
  // dropped (the header takes its place), the others pass through with their
  // names translated.
  bool directive(size_t &i, size_t end) {
    size_t j = i + 1;
    while (j < end && (source[j] == ' ' || source[j] == '\t')) ++j;
    if (source.compare(j, 7, "version") == 0) {
      const std::string line = source.substr(i, end - i);
      size_t digits = line.find_first_of("0123456789");
      const std::string number =
          digits == std::string::npos
              ? ""
              : line.substr(digits, line.find_first_not_of("0123456789", digits) - digits);
      if (number != "110") {
        problem =
            "is GLSL " + (number.empty() ? std::string("of no version") : "version " + number) + ", not 1.10";
        return false;
      }
      i = end;
      return true;
    }
    return copy(i, end);
  }

  // Copies source[i, end) with its identifiers translated.
  bool copy(size_t &i, size_t end) {
    while (i < end) {
      if (identifierStart(source[i])) {
        size_t j = i;
        while (j < end && identifierPart(source[j])) ++j;
        if (!identifier(source.substr(i, j - i))) return false;
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(source[i]))) {
        // A number with its suffixes and exponent, never read as a name.
        size_t j = i;
        while (j < end && (identifierPart(source[j]) || source[j] == '.')) ++j;
        out.append(source, i, j - i);
        i = j;
      } else {
        out += source[i++];
      }
    }
    return true;
  }

  bool run() {
    size_t i = 0;
    const size_t n = source.size();
    bool lineStart = true;
    while (i < n) {
      const char c = source[i];
      if (c == '/' && i + 1 < n && source[i + 1] == '/') {
        const size_t end = source.find('\n', i);
        const size_t stop = end == std::string::npos ? n : end;
        out.append(source, i, stop - i);
        i = stop;
      } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
        const size_t end = source.find("*/", i + 2);
        const size_t stop = end == std::string::npos ? n : end + 2;
        out.append(source, i, stop - i);
        i = stop;
      } else if (c == '#' && lineStart) {
        const size_t end = source.find('\n', i);
        if (!directive(i, end == std::string::npos ? n : end)) return false;
      } else if (c == '\n') {
        out += c;
        ++i;
        lineStart = true;
        continue;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        out += c;
        ++i;
        continue;
      } else {
        if (codeStart == std::string::npos) codeStart = out.size();
        // Up to the end of the line (or of a comment that starts on it).
        size_t end = i;
        while (end < n && source[end] != '\n' &&
               !(source[end] == '/' && end + 1 < n && (source[end + 1] == '/' || source[end + 1] == '*')))
          ++end;
        if (!copy(i, end)) return false;
      }
      lineStart = false;
    }
    return true;
  }
};

}  // namespace

const char *glslVersion(GlslTarget target) {
  return target == GlslTarget::Es300 ? "#version 300 es\n" : "#version 330 core\n";
}

const char *glslPrecision(GlslTarget target) {
  return target == GlslTarget::Es300 ? "precision highp float;\nprecision highp int;\n" : "";
}

bool translateGlsl(const std::string &source, GlslStage stage, GlslTarget target, std::string &out,
                   std::string &problem) {
  Translation t{source, stage, {}, {}, std::string::npos, {}};
  if (!t.run()) {
    problem = t.problem;
    return false;
  }
  std::string block = glslPrecision(target);
  for (const std::string &d : t.declarations) block += d + "\n";
  if (t.codeStart == std::string::npos) t.codeStart = t.out.size();
  t.out.insert(t.codeStart, block);
  out = glslVersion(target) + t.out;
  return true;
}

}  // namespace gfx
