// The translation of the show's GLSL 1.10 into GLSL 3.30 core and 3.00 ES:
// what each construct becomes, what cannot be translated and why, and the
// show's own ten files (which the modern back end's frames then compile).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "render/glsl_dialect.h"

namespace {

using gfx::GlslStage;
using gfx::GlslTarget;

// Two functions are tested on source text alone, without a GL context: translateGlsl, which
// rewrites a shader, and preprocessGlsl, which expands its macros into a list of tokens and
// refuses what passes its limits. Both return whether they succeeded and fill an output and a
// one-line problem. The tables pair a source with the problem it must give, where an empty problem
// means success. The show's own files, read from VORLANTH_SHADER_SOURCE_DIR, then go through both
// functions.
struct Case {
  const char *name;
  std::string source;
  GlslStage stage;
  // Every one of these is in the translation (or, when `problem` is set, the
  // translation fails with that line).
  std::vector<std::string> expected;
  std::string problem;
};

// Expected strings are searched for one by one, so the order of the output is fixed only inside a
// single string, as where the input declaration must stand between the #define and main. The stage
// matters to the names: gl_Color is the input vorlanth_Color in a vertex shader, but the
// interpolated vorlanth_FrontColor in a fragment shader. Unit 1 carries three numbers, and its
// third ends up in the w of the vec4, with z zero.
const Case kCases[] = {
    {"varyings leave the vertex stage",
     "varying vec3 n;\nvoid main() { n = vec3(1.0); }\n",
     GlslStage::Vertex,
     {"out vec3 n;"},
     ""},
    {"and enter the fragment stage", "varying vec3 n;\n", GlslStage::Fragment, {"in vec3 n;"}, ""},
    {"attributes are inputs", "attribute vec4 a;\n", GlslStage::Vertex, {"in vec4 a;"}, ""},
    {"the fixed pipeline's vertex",
     "void main() { gl_TexCoord[1] = gl_MultiTexCoord1; gl_FrontColor = gl_Color; gl_Position = "
     "ftransform(); }\n",
     GlslStage::Vertex,
     {"out vec4 vorlanth_TexCoord[2];", "in vec3 vorlanth_MultiTexCoord1;", "out vec4 vorlanth_FrontColor;",
      "in vec4 vorlanth_Color;", "uniform mat4 vorlanth_ModelViewProjectionMatrix;",
      "vec4 vorlanth_ftransform() { return vorlanth_ModelViewProjectionMatrix * vorlanth_Vertex; }",
      "vorlanth_TexCoord[1] = vec4(vorlanth_MultiTexCoord1.st, 0.0, vorlanth_MultiTexCoord1.p); "
      "vorlanth_FrontColor = vorlanth_Color; gl_Position = "
      "vorlanth_ftransform();"},
     ""},
    {"its matrices are uniforms",
     "void main() { vec3 e = vec3(gl_ModelViewMatrix * gl_Vertex); vec3 m = gl_NormalMatrix * gl_Normal; }\n",
     GlslStage::Vertex,
     {"uniform mat4 vorlanth_ModelViewMatrix;", "uniform mat3 vorlanth_NormalMatrix;",
      "in vec3 vorlanth_Normal;", "vec3(vorlanth_ModelViewMatrix * vorlanth_Vertex)"},
     ""},
    {"the fragment's colour and texture",
     "uniform sampler2D s;\nvoid main() { gl_FragColor = texture2D(s, gl_TexCoord[0].st) * gl_Color; }\n",
     GlslStage::Fragment,
     {"out vec4 vorlanth_FragColor;", "in vec4 vorlanth_FrontColor;", "in vec4 vorlanth_TexCoord[2];",
      "vorlanth_FragColor = texture(s, vorlanth_TexCoord[0].st) * vorlanth_FrontColor;"},
     ""},
    {"a name that became a word of the new dialect",
     "uniform sampler2D texture;\nvoid main() { gl_FragColor = texture2D(texture, vec2(0.5)); }\n",
     GlslStage::Fragment,
     {"uniform sampler2D vorlanth_user_texture;", "texture(vorlanth_user_texture, "},
     ""},
    {"comments and numbers pass untouched",
     "// gl_LightSource and texture2D are only named here\n/* varying */ float f = 1.0e5 + 2e-3;\n",
     GlslStage::Fragment,
     {"// gl_LightSource and texture2D are only named here", "/* varying */", "1.0e5 + 2e-3"},
     ""},
    {"the declarations follow the directives",
     "#version 110\n#define SCALE 2.0\nvoid main() { gl_Position = gl_Vertex * SCALE; }\n",
     GlslStage::Vertex,
     {"#version 330 core\n\n#define SCALE 2.0\nin vec4 vorlanth_Vertex;\nvoid main()"},
     ""},
    {"a light of the old pipeline",
     "void main() { gl_FragColor = gl_LightSource[0].diffuse; }\n",
     GlslStage::Fragment,
     {},
     "uses gl_LightSource, which has no counterpart in the modern dialect"},
    {"a built-in of the other stage",
     "void main() { gl_FragColor = vec4(1.0); }\n",
     GlslStage::Vertex,
     {},
     "uses gl_FragColor, which has no counterpart in the modern dialect"},
    {"another version",
     "#version 130\nvoid main() {}\n",
     GlslStage::Vertex,
     {},
     "is GLSL version 130, not 1.10"},
    {"a version line without a number",
     "#version\nvoid main() {}\n",
     GlslStage::Vertex,
     {},
     "is GLSL of no version, not 1.10"},
};

}  // namespace

TEST(GlslDialect, EachConstructAndEachRefusal) {
  for (const Case &c : kCases) {
    std::string out, problem;
    const bool ok = gfx::translateGlsl(c.source, c.stage, GlslTarget::Desktop330, out, problem);
    // On a wrong outcome the message shows the problem, which tells why a source that should pass
    // was refused.
    EXPECT_EQ(ok, c.problem.empty()) << c.name << ": " << problem;
    // After a refusal only the problem line counts; the output is not looked at.
    if (!ok) {
      EXPECT_EQ(problem, c.problem) << c.name;
      continue;
    }
    // The 18 characters are the whole version line with its newline. It must come first, since
    // GLSL allows nothing but blanks and comments before #version.
    EXPECT_EQ(out.compare(0, 18, "#version 330 core\n"), 0) << c.name << ":\n" << out;
    for (const std::string &e : c.expected)
      EXPECT_NE(out.find(e), std::string::npos) << c.name << ": " << e << "\n" << out;
  }
}

TEST(GlslDialect, EsGetsItsVersionAndPrecisionsBeforeTheDeclarations) {
  std::string out, problem;
  ASSERT_TRUE(gfx::translateGlsl("#version 110\nvoid main() { gl_FragColor = gl_Color; }\n",
                                 GlslStage::Fragment, GlslTarget::Es300, out, problem));
  EXPECT_EQ(out.compare(0, 16, "#version 300 es\n"), 0) << out;
  // ES 3.00 gives fragment shaders no default precision for float, so a vec4 output declared
  // before this line would not compile.
  const size_t precision = out.find("precision highp float;");
  ASSERT_NE(precision, std::string::npos) << out;
  EXPECT_LT(precision, out.find("out vec4 vorlanth_FragColor;")) << out;
}

TEST(GlslDialect, TheShowsFilesTranslateWithNoBuiltInLeft) {
  const char *const files[] = {
      "vertexshader.vsp", "fragmentshader.fsp", "clouds.vsp",     "clouds.fsp", "bump.vsp",
      "bump.fsp",         "watercolor.vsp",     "watercolor.fsp", "rim.vsp",    "rim.fsp"};
  // Outside comments, only these built-ins remain in the core dialect.
  const std::regex leftover("gl_(?!Position\\b|FragCoord\\b|FrontFacing\\b)[A-Za-z]+");
  for (const char *file : files) {
    std::ifstream in(std::string(VORLANTH_SHADER_SOURCE_DIR) + "/" + file, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also reads as an empty string, so this catches a wrong
    // directory or name as well.
    ASSERT_FALSE(source.empty()) << file;
    const std::string name(file);
    // The last three letters of the name choose the stage: vsp is a vertex shader, the others here
    // are fragment shaders.
    const GlslStage stage = name.substr(name.size() - 3) == "vsp" ? GlslStage::Vertex : GlslStage::Fragment;
    std::string out, problem;
    ASSERT_TRUE(gfx::translateGlsl(source, stage, GlslTarget::Desktop330, out, problem))
        << file << ": " << problem;
    std::string code;
    for (size_t start = 0; start < out.size();) {
      // On a last line without a newline, find returns npos and the minimum turns it into the
      // length of the text; start then passes the end and the loop stops.
      const size_t end = std::min(out.find('\n', start), out.size());
      const std::string line = out.substr(start, end - start);
      // Without a // in the line, find returns npos and substr keeps all of it. The cut is needed
      // because comments pass through the translation unchanged and may name old built-ins.
      code += line.substr(0, line.find("//")) + "\n";
      start = end + 1;
    }
    // The word boundaries in the pattern make the exemptions exact: gl_Position is let through,
    // while a longer name that starts with it would be reported.
    EXPECT_FALSE(std::regex_search(code, leftover)) << file << ":\n" << out;
  }
}

namespace {

std::string repeated(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `times` macros, each its predecessor twice: 2^times tokens once expanded.
std::string doublingChain(int times) {
  // A0 is one token and each level gives twice the last plus a plus sign, so level n has 2^(n+1) -
  // 1 tokens: 3 for A1, 7 for A2, 2047 for A10.
  std::string out = "#define A0 x\n";
  for (int i = 1; i <= times; ++i)
    out += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " + A" + std::to_string(i - 1) +
           "\n";
  // The use must stay last and start with "float": some cases cut the text at the last "float" to
  // keep only the definitions.
  return out + "float y = A" + std::to_string(times) + ";\n";
}

}  // namespace

// The long sums are sized around the limits. With 2,000 terms the statement has 4 + 2 * 1999 =
// 4002 tokens before its semicolon, under 4096; with 2,100 it has 4202. With 20,000 it passes both
// limits, and the one for the whole file is reported. The 4,000 short statements make 6 * 4000 =
// 24000 tokens, which pass because none of them is long.
TEST(GlslPrepass, ExpandsMacrosAndRefusesWhatPassesTheLimits) {
  // The nesting limits are inclusive: 64 brackets pass and 65 do not. A chain inside #if 0 costs
  // nothing, but one used in a condition or reached through a pasted name counts in full. Where a
  // condition cannot be decided, the #undef under it must not make the prepass forget A40, or the
  // chain after it would go uncounted.
  struct LimitCase {
    const char *name;
    std::string source;
    std::string problem;  // empty: passes
  } cases[] = {
      {"a chain doubling 10 times (2047 tokens)", doublingChain(10), ""},
      {"a chain doubling 40 times", doublingChain(40),
       "it holds more than 32768 tokens with its macros expanded"},
      {"empty macros called 2^40 times",
       "#define E0\n" +
           [] {
             // E0 is empty, so the whole expansion yields no token and the token limit can never
             // stop it. Only counting the steps ends the 2^40 calls.
             std::string s;
             for (int i = 1; i <= 40; ++i)
               s += "#define E" + std::to_string(i) + " E" + std::to_string(i - 1) + " E" +
                    std::to_string(i - 1) + "\n";
             return s;
           }() +
           "E40\n",
       "its macros take more than 1048576 steps to expand"},
      {"a call nested 40 deep, each doubling its argument",
       "#define F(x) x + x\nfloat y = " + repeated("F(", 40) + "1.0" + repeated(")", 40) + ";\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"a macro renamed to a call, then called with the rest of the line",
       "#define G(x) x x\n#define F G\nfloat y = " + repeated("F(", 40) + "1" + repeated(")", 40) + ";\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"a macro naming itself is not expanded again", "#define A A A\nA A\n", ""},
      {"macros nested 65 deep",
       [] {
         // Each macro stands for a single other one, so the result is one token reached in few
         // steps, and only the depth is too great.
         std::string s = "#define M0 x\n";
         for (int i = 1; i <= 65; ++i)
           s += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + "\n";
         return s + "M65\n";
       }(),
       "its macros nest deeper than 64 levels"},
      {"a sum of 2,000 terms in one statement", "float y = 1.0" + repeated(" + 1.0", 1999) + ";\n", ""},
      {"a sum of 2,100 terms in one statement", "float y = 1.0" + repeated(" + 1.0", 2099) + ";\n",
       "a statement of more than 4096 tokens"},
      {"a sum of 20,000 terms", "float y = 1.0" + repeated(" + 1.0", 19999) + ";\n",
       "it holds more than 32768 tokens"},
      {"the same terms in statements of their own", repeated("y = 1.0 + 1.0;\n", 4000), ""},
      {"64 nested brackets", "float y = " + repeated("(", 64) + "1.0" + repeated(")", 64) + ";\n", ""},
      {"65 nested brackets", "float y = " + repeated("(", 65) + "1.0" + repeated(")", 65) + ";\n",
       "brackets nest deeper than 64 levels"},
      {"65 nested #if blocks", repeated("#ifdef X\n", 65) + repeated("#endif\n", 65),
       "its #if blocks nest deeper than 64 levels"},
      {"a doubling chain in a block that is left out", "#if 0\n" + doublingChain(40) + "#endif\n", ""},
      {"a doubling chain in a #if condition",
       doublingChain(40).substr(0, doublingChain(40).rfind("float")) + "#if A40\n#endif\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"a chain doubling 40 times, its bodies behind comments across lines",
       [] {
         // The newline lies inside the comment, so comments must be removed before the text is
         // split into directives. Otherwise each body would lose its second half and the chain
         // would no longer double.
         std::string s = "#define A0 x\n";
         for (int i = 1; i <= 40; ++i)
           s += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " /*\n*/ A" +
                std::to_string(i - 1) + "\n";
         return s + "float y = A40;\n";
       }(),
       "it holds more than 32768 tokens with its macros expanded"},
      {"a call whose arguments run over 40 lines",
       "#define F(x) x + x\nfloat y = " + repeated("F(\n", 40) + "1.0" + repeated(")", 40) + ";\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"a macro's name pasted together with ##",
       doublingChain(40).substr(0, doublingChain(40).rfind("float")) + "#define CAT(a, b) a##b\nCAT(A, 40)\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"a chain left defined under a condition that is not decided",
       doublingChain(40).substr(0, doublingChain(40).rfind("float")) + "#if X > 1\n#undef A40\n#endif\nA40\n",
       "it holds more than 32768 tokens with its macros expanded"},
      {"comments and continued lines", "/* a\n b */ #define L \\\n 1.0 // x\nfloat y = L;\n", ""},
  };
  for (const LimitCase &c : cases) {
    std::vector<std::string> tokens;
    std::string problem;
    EXPECT_EQ(gfx::preprocessGlsl(c.source, tokens, problem), c.problem.empty()) << c.name << ": " << problem;
    // Compared after a success too, so a source that passes must leave the problem empty.
    EXPECT_EQ(problem, c.problem) << c.name;
  }
  std::vector<std::string> tokens;
  std::string problem;
  ASSERT_TRUE(gfx::preprocessGlsl(
      "#define T(a, b) b a\n#define L 2.0\n#define P(a) a##L\nT(L,\n x += ++y) P(v);\n", tokens, problem));
  // T swaps its arguments, so "x += ++y" comes first and L follows, expanded to 2.0; the call may
  // run over a line end. P pastes v to the letter L before L could be expanded, which gives vL and
  // not v2.0. The operators += and ++ stay whole tokens.
  EXPECT_EQ(tokens, (std::vector<std::string>{"x", "+=", "++", "y", "2.0", "vL", ";"}));
}

TEST(GlslPrepass, TheShowsFilesAreFarInsideTheLimits) {
  size_t most = 0, longest = 0;
  for (const char *file : {"vertexshader.vsp", "fragmentshader.fsp", "clouds.vsp", "clouds.fsp", "bump.vsp",
                           "bump.fsp", "watercolor.vsp", "watercolor.fsp", "rim.vsp", "rim.fsp"}) {
    std::ifstream in(std::string(VORLANTH_SHADER_SOURCE_DIR) + "/" + file, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> tokens;
    std::string problem;
    ASSERT_TRUE(gfx::preprocessGlsl(source, tokens, problem)) << file << ": " << problem;
    most = std::max(most, tokens.size());
    size_t statement = 0;
    for (const std::string &t : tokens) {
      // The count starts again at a semicolon or brace, which is not counted itself: "y = 1.0;"
      // reaches 3. The semicolons in a for header split it too.
      statement = t == ";" || t == "{" || t == "}" ? 0 : statement + 1;
      longest = std::max(longest, statement);
    }
  }
  std::printf("the show's files: at most %zu tokens a file, %zu a statement\n", most, longest);
  // A sixteenfold margin: with the limits of 32768 and 4096 named in the refusals above, a file
  // must stay under 2048 tokens and a statement under 256.
  EXPECT_LT(most * 16, gfx::kGlslMaxTokens);
  EXPECT_LT(longest * 16, gfx::kGlslMaxStatementTokens);
}
