// The translation of GLSL 1.10 into GLSL 3.30 core and 3.00 ES: one pass over
// the tokens (identifiers are looked up, everything else is copied), then the
// declarations the replacements need, put before the first line of code.
// Before it, for both back ends, the pre-pass: a small preprocessor that
// expands a file's macros under a budget, the limits on what reaches the
// driver, and the link rule of the files' own dialect.
#include "render/glsl_dialect.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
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

namespace {

// ---- The pre-pass.

// Every token the preprocessor handles costs a step, macro bodies as they are
// put back for rescanning too: so a file of chained, empty or recursive
// macros ends within this many steps.
constexpr size_t kPrepassSteps = 1u << 20;

const char *const kPunctuators[] = {"<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
                                    "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##"};

// The tokens of one line (comments already taken out).
void tokenize(const std::string &line, std::vector<std::string> &out) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    size_t j = i + 1;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (identifierStart(c)) {
      while (j < line.size() && identifierPart(line[j])) ++j;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])))) {
      while (j < line.size() &&
             (identifierPart(line[j]) || line[j] == '.' ||
              ((line[j] == '+' || line[j] == '-') && (line[j - 1] == 'e' || line[j - 1] == 'E'))))
        ++j;
    } else {
      for (const char *p : kPunctuators)
        if (line.compare(i, std::strlen(p), p) == 0) {
          j = i + std::strlen(p);
          break;
        }
    }
    out.push_back(line.substr(i, j - i));
    i = j;
  }
}

// The source's lines with comments taken out and lines ending in a backslash
// joined. A block comment is one blank, even across lines: a directive goes
// on after it, as in the driver's preprocessor.
std::vector<std::string> logicalLines(const std::string &source) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\\' && i + 1 < source.size() && source[i + 1] == '\n') {
      ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i + 1 < source.size() && source[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      const size_t end = source.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? source.size() : end + 2;
      lines.back() += ' ';
      i = stop - 1;
    } else if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

struct Macro {
  bool function = false;
  std::vector<std::string> params, body;
};

// A token waiting to be scanned, with the macros whose expansion it came
// from (a node of `Preprocessor::hidden`): those are not expanded again.
struct Pending {
  std::string text;
  int hide;
};

struct Preprocessor {
  std::map<std::string, Macro> macros;
  // Hide sets as a tree: each node adds one macro name to its parent's set.
  struct HideNode {
    int parent;
    const std::string *name;
    int depth;
  };
  std::vector<HideNode> hidden;
  size_t steps = 0;
  std::string problem;

  bool step(size_t count = 1) {
    steps += count;
    if (steps <= kPrepassSteps) return true;
    problem = "its macros take more than " + std::to_string(kPrepassSteps) + " steps to expand";
    return false;
  }
  bool isHidden(int node, const std::string &name) const {
    for (; node >= 0; node = hidden[node].parent)
      if (*hidden[node].name == name) return true;
    return false;
  }
  int hide(int parent, const std::string &name) {
    const int depth = parent < 0 ? 1 : hidden[parent].depth + 1;
    if (depth > kGlslMaxNesting) {
      problem = "its macros nest deeper than " + std::to_string(kGlslMaxNesting) + " levels";
      return -2;
    }
    hidden.push_back({parent, &name, depth});
    return static_cast<int>(hidden.size()) - 1;
  }

  // Joins the tokens on both sides of each ##: the name they make may be a
  // macro of its own.
  static void paste(std::vector<Pending> &tokens) {
    std::vector<Pending> joined;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].text == "##" && !joined.empty() && i + 1 < tokens.size())
        joined.back().text += tokens[++i].text;
      else
        joined.push_back(std::move(tokens[i]));
    }
    tokens = std::move(joined);
  }

  // Expands `input` into `out` (at most `room` tokens), as a C preprocessor
  // rescans: a macro's replacement goes back in front of what follows it.
  bool expand(std::vector<Pending> input, std::vector<std::string> &out, size_t room) {
    std::vector<Pending> stack(input.rbegin(), input.rend());
    while (!stack.empty()) {
      if (!step()) return false;
      Pending token = std::move(stack.back());
      stack.pop_back();
      const auto found = macros.find(token.text);
      const bool call = found != macros.end() && found->second.function;
      if (found == macros.end() || isHidden(token.hide, token.text) ||
          (call && (stack.empty() || stack.back().text != "("))) {
        if (out.size() >= room) {
          problem =
              "it holds more than " + std::to_string(kGlslMaxTokens) + " tokens with its macros expanded";
          return false;
        }
        out.push_back(std::move(token.text));
        continue;
      }
      const Macro &macro = found->second;
      const int node = hide(token.hide, found->first);
      if (node < 0) return false;
      std::vector<Pending> replacement;
      if (!call) {
        for (const std::string &t : macro.body) replacement.push_back({t, node});
      } else {
        // The arguments up to the matching bracket, each expanded on its own.
        stack.pop_back();
        std::vector<std::vector<Pending>> args(1);
        int depth = 0;
        for (;;) {
          if (stack.empty()) break;
          Pending t = std::move(stack.back());
          stack.pop_back();
          if (!step()) return false;
          if (t.text == ")" && depth == 0) break;
          if (t.text == "," && depth == 0) {
            args.emplace_back();
            continue;
          }
          if (t.text == "(") ++depth;
          if (t.text == ")") --depth;
          args.back().push_back(std::move(t));
        }
        std::vector<std::vector<std::string>> expanded(args.size());
        for (size_t a = 0; a < args.size(); ++a)
          if (!expand(args[a], expanded[a], kGlslMaxTokens)) return false;
        const std::vector<std::string> &body = macro.body;
        for (size_t b = 0; b < body.size(); ++b) {
          size_t p = 0;
          while (p < macro.params.size() && macro.params[p] != body[b]) ++p;
          if (p == macro.params.size()) {
            replacement.push_back({body[b], node});
          } else if (p < args.size()) {
            // Next to ## an argument is pasted as written, elsewhere expanded.
            const bool pasted =
                (b > 0 && body[b - 1] == "##") || (b + 1 < body.size() && body[b + 1] == "##");
            if (!step(pasted ? args[p].size() : expanded[p].size())) return false;
            if (pasted)
              for (const Pending &a : args[p]) replacement.push_back({a.text, node});
            else
              for (const std::string &e : expanded[p]) replacement.push_back({e, node});
          }
        }
      }
      paste(replacement);
      if (!step(replacement.size())) return false;
      stack.insert(stack.end(), replacement.rbegin(), replacement.rend());
    }
    return true;
  }

  void define(const std::string &line, size_t nameAt) {
    size_t end = nameAt;
    while (end < line.size() && identifierPart(line[end])) ++end;
    const std::string name = line.substr(nameAt, end - nameAt);
    if (name.empty()) return;
    Macro macro;
    std::vector<std::string> rest;
    // A bracket right after the name, with no blank between, takes parameters.
    if (end < line.size() && line[end] == '(') {
      macro.function = true;
      const size_t close = line.find(')', end);
      std::vector<std::string> params;
      tokenize(line.substr(end + 1, (close == std::string::npos ? line.size() : close) - end - 1), params);
      for (const std::string &p : params)
        if (p != ",") macro.params.push_back(p);
      end = close == std::string::npos ? line.size() : close + 1;
    }
    tokenize(line.substr(end), macro.body);
    macros[name] = std::move(macro);
  }
};

// One conditional block: whether its text is kept, and whether a branch of
// it was already taken (a block the pre-pass cannot decide keeps every branch).
struct Conditional {
  bool outerActive, active, decided, taken;
};

// The value of a #if the pre-pass can decide: a number or defined NAME alone.
bool decideCondition(const std::vector<std::string> &words, const std::map<std::string, Macro> &macros,
                     bool &value) {
  if (words.size() == 1 && std::isdigit(static_cast<unsigned char>(words[0][0]))) {
    value = words[0] != "0";
    return true;
  }
  const bool bracketed = words.size() == 4 && words[1] == "(" && words[3] == ")";
  if (!words.empty() && words[0] == "defined" && (words.size() == 2 || bracketed)) {
    value = macros.count(words[bracketed ? 2 : 1]) != 0;
    return true;
  }
  return false;
}

}  // namespace

bool preprocessGlsl(const std::string &source, std::vector<std::string> &tokens, std::string &problem) {
  Preprocessor pre;
  std::vector<Conditional> blocks;
  tokens.clear();
  size_t lineTokens = 0;
  auto fail = [&](const std::string &why) {
    problem = why;
    return false;
  };
  // The lines of code between two directives are expanded as one text: a
  // macro's arguments may run over several lines.
  std::vector<Pending> text;
  auto expandText = [&] { return pre.expand(std::move(text), tokens, kGlslMaxTokens) || fail(pre.problem); };
  for (const std::string &line : logicalLines(source)) {
    const size_t first = line.find_first_not_of(" \t\r");
    const bool active = blocks.empty() || blocks.back().active;
    if (first == std::string::npos) continue;
    if (line[first] != '#') {
      if (!active) continue;
      std::vector<std::string> words;
      tokenize(line, words);
      lineTokens += words.size();
      if (lineTokens > kGlslMaxTokens)
        return fail("it holds more than " + std::to_string(kGlslMaxTokens) + " tokens");
      for (std::string &w : words) text.push_back({std::move(w), -1});
      continue;
    }
    if (!expandText()) return false;
    text.clear();
    size_t at = line.find_first_not_of(" \t", first + 1);
    if (at == std::string::npos) continue;
    size_t end = at;
    while (end < line.size() && identifierPart(line[end])) ++end;
    const std::string directive = line.substr(at, end - at);
    const size_t argument = std::min(line.size(), line.find_first_not_of(" \t", end));
    std::vector<std::string> words;
    tokenize(line.substr(argument), words);
    if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
      if (blocks.size() >= static_cast<size_t>(kGlslMaxNesting))
        return fail("its #if blocks nest deeper than " + std::to_string(kGlslMaxNesting) + " levels");
      bool value = true, decided = true;
      if (directive == "if")
        decided = decideCondition(words, pre.macros, value);
      else
        value = !words.empty() && (pre.macros.count(words[0]) != 0) == (directive == "ifdef");
      blocks.push_back({active, active && value, decided, decided && value});
    } else if ((directive == "elif" || directive == "else") && !blocks.empty()) {
      Conditional &b = blocks.back();
      bool value = true, decided = b.decided;
      if (directive == "elif" && decided) decided = decideCondition(words, pre.macros, value);
      b.decided = decided;
      b.active = b.outerActive && (!decided || (!b.taken && value));
      b.taken = b.taken || (decided && value);
    } else if (directive == "endif" && !blocks.empty()) {
      blocks.pop_back();
    } else if (!active) {
      continue;
    } else if (directive == "define") {
      pre.define(line, argument);
    } else if (directive == "undef" && !words.empty()) {
      // Under a condition left undecided the macro may live on.
      if (std::all_of(blocks.begin(), blocks.end(), [](const Conditional &b) { return b.decided; }))
        pre.macros.erase(words[0]);
    }
    // A condition is expanded by the driver too, so it counts.
    if (directive == "if" || directive == "elif") {
      std::vector<Pending> input;
      for (std::string &w : words) input.push_back({std::move(w), -1});
      std::vector<std::string> expanded;
      if (!pre.expand(std::move(input), expanded, kGlslMaxTokens)) return fail(pre.problem);
    }
  }
  if (!expandText()) return false;
  // One statement a parse of nested expressions; brackets nest its parser too.
  size_t statement = 0;
  int depth = 0;
  for (const std::string &t : tokens) {
    if (t == ";" || t == "{" || t == "}")
      statement = 0;
    else if (++statement > kGlslMaxStatementTokens)
      return fail("a statement of more than " + std::to_string(kGlslMaxStatementTokens) + " tokens");
    if (t == "(" || t == "[" || t == "{") {
      if (++depth > kGlslMaxNesting)
        return fail("brackets nest deeper than " + std::to_string(kGlslMaxNesting) + " levels");
    } else if (t == ")" || t == "]" || t == "}") {
      --depth;
    }
  }
  return true;
}

namespace {

const std::set<std::string> kAssignments = {
    "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^=", "++", "--"};
const std::set<std::string> kVaryingQualifiers = {"lowp", "mediump", "highp", "flat", "smooth", "centroid"};

struct Varying {
  unsigned components;  // a bit for each component of its type
  bool array;
};

// The varyings a stage declares; `at` gets where each declaration's names stand.
std::map<std::string, Varying> declaredVaryings(const std::vector<std::string> &tokens,
                                                std::set<size_t> &at) {
  std::map<std::string, Varying> names;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] != "varying") continue;
    size_t j = i + 1;
    while (j < tokens.size() && kVaryingQualifiers.count(tokens[j])) ++j;
    if (j >= tokens.size()) break;
    const std::string &type = tokens[j++];
    const char last = type.back();
    const bool vector = type.find("vec") != std::string::npos && last >= '2' && last <= '4';
    const unsigned components = type == "float" ? 1u : vector ? (1u << (last - '0')) - 1 : 0xffffu;
    int depth = 0;
    bool expectName = true;
    for (; j < tokens.size() && !(depth == 0 && tokens[j] == ";"); ++j) {
      const std::string &t = tokens[j];
      if (t == "[") {
        ++depth;
        if (!expectName && at.count(j - 1)) names[tokens[j - 1]].array = true;
      }
      if (t == "]") --depth;
      if (depth == 0 && t == ",") expectName = true;
      if (depth == 0 && expectName && identifierStart(t[0])) {
        names[t] = {components, false};
        at.insert(j);
        expectName = false;
      }
    }
  }
  return names;
}

// The components of a vector a field selection names (all for anything else).
unsigned swizzleMask(const std::string &field) {
  static const char *const kSets[] = {"xyzw", "rgba", "stpq"};
  for (const char *set : kSets) {
    unsigned mask = 0;
    for (char c : field) {
      const char *at = std::strchr(set, c);
      if (!at || c == '\0') {
        mask = 0;
        break;
      }
      mask |= 1u << (at - set);
    }
    if (mask) return mask;
  }
  return 0xffffu;
}

// The components a use of varying `v` at `i` reaches (an element of a vector
// or a field selection narrows it); `next` is the token after the use.
unsigned usedComponents(const std::vector<std::string> &tokens, size_t i, const Varying &v, size_t &next) {
  unsigned mask = v.components;
  size_t j = i + 1;
  if (j < tokens.size() && tokens[j] == "[") {
    const bool constant = j + 2 < tokens.size() && tokens[j + 2] == "]" && tokens[j + 1].size() == 1 &&
                          tokens[j + 1][0] >= '0' && tokens[j + 1][0] <= '3';
    if (!v.array && constant) mask = 1u << (tokens[j + 1][0] - '0');
    int depth = 0;
    for (; j < tokens.size(); ++j) {
      if (tokens[j] == "[") ++depth;
      if (tokens[j] == "]" && --depth == 0) break;
    }
    ++j;
  }
  if (j + 1 < tokens.size() && tokens[j] == ".") {
    mask &= swizzleMask(tokens[j + 1]);
    j += 2;
  }
  next = j;
  return mask;
}

// The token ranges of the functions that main calls, itself included, and
// the functions that take an out or inout parameter: code that never runs
// writes and reads nothing, as the driver sees it.
std::vector<std::pair<size_t, size_t>> reachableCode(const std::vector<std::string> &tokens,
                                                     std::set<std::string> &outFunctions) {
  std::map<std::string, std::vector<std::pair<size_t, size_t>>> bodies;
  int depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "{" && depth++ == 0 && i > 0 && tokens[i - 1] == ")") {
      // Back over the parameters to the function's name.
      size_t open = i - 1;
      for (int round = 0; open > 0; --open) {
        if (tokens[open] == ")") ++round;
        if (tokens[open] == "(" && --round == 0) break;
      }
      if (open == 0) continue;
      const std::string &name = tokens[open - 1];
      for (size_t k = open; k < i; ++k)
        if (tokens[k] == "out" || tokens[k] == "inout") outFunctions.insert(name);
      size_t close = i + 1;
      for (int inner = 1; close < tokens.size(); ++close) {
        if (tokens[close] == "{") ++inner;
        if (tokens[close] == "}" && --inner == 0) break;
      }
      bodies[name].push_back({i, close});
    } else if (tokens[i] == "}") {
      --depth;
    }
  }
  std::vector<std::pair<size_t, size_t>> reached;
  std::set<std::string> seen = {"main"};
  std::vector<std::string> queue = {"main"};
  while (!queue.empty()) {
    const std::string name = queue.back();
    queue.pop_back();
    for (const auto &range : bodies[name]) {
      reached.push_back(range);
      for (size_t k = range.first; k + 1 < range.second; ++k)
        if (tokens[k + 1] == "(" && bodies.count(tokens[k]) && seen.insert(tokens[k]).second)
          queue.push_back(tokens[k]);
    }
  }
  return reached;
}

// The last token of the statement that starts at `i` (a block, or up to its
// semicolon).
size_t skipStatement(const std::vector<std::string> &tokens, size_t i) {
  int depth = 0;
  for (; i < tokens.size(); ++i) {
    if (tokens[i] == "{" || tokens[i] == "(") ++depth;
    if ((tokens[i] == "}" || tokens[i] == ")") && --depth == 0 && tokens[i] == "}") return i;
    if (tokens[i] == ";" && depth == 0) return i;
  }
  return i;
}

// For each varying of a stage, the components its running code writes
// (assigned, stepped or handed to an out parameter) or reads (any other use).
std::map<std::string, unsigned> varyingUse(const std::vector<std::string> &tokens, bool writes,
                                           std::map<std::string, Varying> &varyings) {
  std::set<size_t> declarations;
  varyings = declaredVaryings(tokens, declarations);
  std::set<std::string> outFunctions;
  std::map<std::string, unsigned> use;
  for (const auto &range : reachableCode(tokens, outFunctions)) {
    std::vector<std::string> callees;
    for (size_t i = range.first; i < range.second; ++i) {
      const std::string &t = tokens[i];
      // The driver drops what runs only under a false literal.
      if (t == "if" && i + 4 < range.second && tokens[i + 1] == "(" && tokens[i + 2] == "false" &&
          tokens[i + 3] == ")") {
        i = skipStatement(tokens, i + 4);
        continue;
      }
      if (t == "(") callees.push_back(tokens[i - 1]);
      if (t == ")" && !callees.empty()) callees.pop_back();
      const auto v = varyings.find(t);
      if (v == varyings.end()) continue;
      size_t next = i;
      const unsigned mask = usedComponents(tokens, i, v->second, next);
      const std::string after = next < tokens.size() ? tokens[next] : "";
      const std::string &before = tokens[i - 1];
      const bool argument = (before == "(" || before == ",") && (after == "," || after == ")") &&
                            !callees.empty() && outFunctions.count(callees.back());
      const bool written = kAssignments.count(after) || before == "++" || before == "--" || argument;
      if (written == writes) use[t] |= mask;
    }
  }
  return use;
}

}  // namespace

bool checkGlslVaryings(const std::vector<std::string> &vertex, const std::vector<std::string> &fragment,
                       std::string &problem) {
  std::map<std::string, Varying> vertexVaryings, fragmentVaryings;
  std::map<std::string, unsigned> written = varyingUse(vertex, true, vertexVaryings);
  for (const auto &read : varyingUse(fragment, false, fragmentVaryings))
    if (read.second & ~written[read.first]) {
      problem = "fragment shader varying " + read.first + " not written by vertex shader";
      return false;
    }
  return true;
}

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
