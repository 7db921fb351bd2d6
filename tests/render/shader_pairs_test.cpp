// Pairs of shader files that GLSL 1.10 does or does not link, as the show
// loads them (the pre-pass, then the back end's build), on both renderers
// (the modern one through VORLANTH_TEST_RENDERER, tests/render/CMakeLists.txt).
// GLSL 3.30 links a fragment input that nothing writes, so without the
// pre-pass's link rule the modern renderer drew with such a pair. On the
// legacy renderer the driver's own verdict, without the pre-pass, is checked
// to be the table's: the table is the dialect's rule, not ours.
#include <gtest/gtest.h>

#include <string>

#include "render/gfx.h"
#include "render/glsl_dialect.h"
#include "tests/support/gl_context.h"

namespace {

// Links a table of vertex and fragment sources and compares each outcome with the verdict in its
// row. vertex() makes a vertex shader with a WRITE marker in main, and with() puts the row's
// statements in its place, so a row shows little more than how lit is declared and written. Each
// pair is preprocessed into tokens and built from its source; if the build succeeds, the tokens go
// through the varying check. A pair counts as linking only when both accept it.
const char *const kFragment =
    "#version 110\nvarying vec3 lit;\nvoid main() { gl_FragColor = vec4(lit, 1.0) + gl_TexCoord[1]; }\n";

// body lands between the declarations and main, so it can hold functions and macros. Empty
// declarations leave lit undeclared. The result is no valid shader until with() has replaced
// WRITE.
std::string vertex(const std::string &body, const std::string &declarations = "varying vec3 lit;\n") {
  return "#version 110\n" + declarations + body + "void main() { gl_Position = ftransform(); WRITE }\n";
}

struct Pair {
  const char *name;
  std::string vertex, fragment;
  bool links;
};

// Replaces the first WRITE only, so a body placed before main must not contain that word. A text
// without it makes replace throw std::out_of_range, as find then returns npos.
std::string with(const std::string &text, const std::string &write) {
  std::string out = text;
  out.replace(out.find("WRITE"), 5, write);
  return out;
}

}  // namespace

TEST(ShaderPairs, BothRenderersLinkExactlyWhatGlsl110Links) {
  requireGlContext();
  // What counts is whether the fields read are written in code that main can reach. Writing lit.y
  // satisfies a fragment shader that reads lit.g, since y and g name the same component, but not
  // kFragment, which reads all three.
  const Pair pairs[] = {
      {"written", with(vertex(""), "lit = gl_Normal;"), kFragment, true},
      {"every field written, one at a time", with(vertex(""), "lit.xy = gl_Normal.xy; lit.b = 0.0;"),
       kFragment, true},
      {"the one field read written", with(vertex(""), "lit.y = 1.0;"),
       "#version 110\nvarying vec3 lit;\nvoid main() { gl_FragColor = vec4(lit.g); }\n", true},
      {"one field of those read written", with(vertex(""), "lit.y = 1.0;"), kFragment, false},
      {"an element of the vector written", with(vertex(""), "lit[0] = 1.0;"), kFragment, false},
      {"written in a function that main calls",
       with(vertex("void light() { lit = gl_Normal; }\n"), "light();"), kFragment, true},
      {"written in a function nobody calls", with(vertex("void light() { lit = gl_Normal; }\n"), ""),
       kFragment, false},
      {"stepped", with(vertex(""), "lit++;"), kFragment, true},
      {"written by a macro", with(vertex("#define LIGHT lit = gl_Normal\n"), "LIGHT;"), kFragment, true},
      {"written through an out parameter",
       with(vertex("void light(out vec3 v) { v = gl_Normal; }\n"), "light(lit);"), kFragment, true},
      {"an element of an array written", with(vertex("", "varying vec3 lit[2];\n"), "lit[1] = gl_Normal;"),
       "#version 110\nvarying vec3 lit[2];\nvoid main() { gl_FragColor = vec4(lit[1], 1.0); }\n", true},
      {"declared by the fragment file only, not read", with(vertex("", ""), ""),
       "#version 110\nvarying vec3 lit;\nvoid main() { gl_FragColor = vec4(1.0); }\n", true},
      {"a built-in read that is not written", with(vertex(""), "lit = gl_Normal;"),
       "#version 110\nvoid main() { gl_FragColor = gl_TexCoord[1] + gl_Color; }\n", true},
      {"not declared by the vertex file", with(vertex("", ""), ""), kFragment, false},
      {"declared and never written", with(vertex(""), ""), kFragment, false},
      {"only compared", with(vertex(""), "if (lit == gl_Normal) gl_PointSize = 1.0;"), kFragment, false},
      {"handed to an in parameter",
       with(vertex("float f(vec3 v) { return v.x; }\n"), "gl_PointSize = f(lit);"), kFragment, false},
      {"written in a block that is left out", with(vertex(""), "\n#if 0\nlit = gl_Normal;\n#endif\n"),
       kFragment, false},
      {"written only under a false condition", with(vertex(""), "if (false) lit = gl_Normal;"), kFragment,
       false},
      {"written only under a false condition, in a block",
       with(vertex(""), "if (false) { gl_PointSize = 1.0; lit = gl_Normal; }"), kFragment, false},
      {"written in the other branch of a false condition",
       with(vertex(""), "if (false) gl_PointSize = 1.0; else lit = gl_Normal;"), kFragment, true},
      {"declared with another type", with(vertex("", "varying vec4 lit;\n"), "lit = gl_Vertex;"), kFragment,
       false},
  };
  const bool legacy = gfx::backend() == gfx::Backend::Legacy;
  for (const Pair &p : pairs) {
    std::vector<std::string> tokens[2];
    std::string problem;
    ASSERT_TRUE(gfx::preprocessGlsl(p.vertex, tokens[0], problem) &&
                gfx::preprocessGlsl(p.fragment, tokens[1], problem));
    const bool built = gfx::buildProgram(p.vertex, p.fragment).program != 0;
    // A pair that the build has already refused skips the check and needs no message. Where the
    // build accepts an unwritten lit, built is true and passes is false, which together give the
    // expected false.
    const bool passes = !built || gfx::checkGlslVaryings(tokens[0], tokens[1], problem);
    EXPECT_EQ(built && passes, p.links) << p.name << ": " << problem;
    if (!passes) {
      // lit is the only varying the table's files declare themselves, so one message fits each
      // pair that the check refuses.
      EXPECT_EQ(problem, "fragment shader varying lit not written by vertex shader") << p.name;
    }
    if (legacy) {
      // Looks at the build alone, so a wrong row cannot hide behind a varying check that is wrong
      // in the same way.
      EXPECT_EQ(built, p.links) << p.name << " (driver)";
    }
  }
}
