// The recording back end for GL-free tests.
#include "tests/support/recorded_draws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "assets/texture_registry.h"
#include "render/gfx.h"
#include "render/gfx_matrix.h"

// Sets up the recording back end once and turns what it recorded into values a test can compare.
// startRecording has to come first, because the other functions dereference gfx::recording().
// drawnRuns describes each primitive as text and joins equal neighbours, and expectDrawOrder
// compares those runs for each scene.
void startRecording() {
  static std::string error;
  static const bool started = gfx::setup({gfx::Backend::Recording, 800, 600}, error);
  ASSERT_TRUE(started) << "no recording back end: " << error;
  *gfx::recording() = {};
}

const std::vector<gfx::RecordedPrimitive> &recordedPrimitives() { return gfx::recording()->primitives; }

std::array<float, 3> deviceCoordinates(const gfx::RecordedPrimitive &p, const gfx::RecordedVertex &v) {
  float clip[4];
  // The projection is the left factor, so the model-view applies to the vertex first.
  gfx::matrix::transformPoint(gfx::matrix::product(p.projection, p.modelview), v.position[0], v.position[1],
                              v.position[2], clip);
  // A clip position of (2, -1, 0, 4) gives (0.5, -0.25, 0). The vertex needs a w other than 0.
  return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

namespace {

const char *factorName(gfx::BlendFactor factor) {
  switch (factor) {
    case gfx::BlendFactor::One: return "ONE";
    case gfx::BlendFactor::SrcColour: return "SRC_COLOR";
    case gfx::BlendFactor::DstColour: return "DST_COLOR";
    case gfx::BlendFactor::SrcAlpha: return "SRC_ALPHA";
    case gfx::BlendFactor::OneMinusSrcAlpha: break;
  }
  return "ONE_MINUS_SRC_ALPHA";
}

std::string textureName(uint32_t name) {
  const TextureRegistry &registry = textureRegistry();
  // Widened before the subtraction, so that a name below kFirstTextureGlName cannot wrap round to
  // a large index.
  const int64_t index = static_cast<int64_t>(name) - kFirstTextureGlName;
  if (name >= kFirstTextureGlName && index <= registry.lastIndex) return registry.entries[index].name;
  return std::to_string(name);
}

std::string drawnWith(const gfx::RecordedPrimitive &p) {
  const gfx::PipelineState &s = p.state;
  // Indexed by the value of p.kind, so the order here has to follow that enum.
  static const char *const kinds[] = {"lines", "triangles", "quads"};
  std::string text = std::string(kinds[static_cast<int>(p.kind)]) + ": ";
  if (!s.blend)
    text += "opaque";
  else if (!s.blendFuncSet)
    text += "blend ONE ZERO";
  else
    text += std::string("blend ") + factorName(s.blendSource) + " " + factorName(s.blendDestination);
  text += s.depthTest ? ", depth test" : ", no depth test";
  if (!s.depthWrite) text += ", no depth write";
  bool textured = false;
  for (int u = 0; u < gfx::PipelineState::kUnits; ++u) {
    // A unit that is off is left out even with a texture bound, so its binding cannot split a run.
    if (!s.texture2D[u]) continue;
    textured = true;
    text += ", unit " + std::to_string(u) + " " + textureName(s.bound[u]) +
            (s.env[u] == gfx::TextureEnv::Add ? " add" : " modulate");
  }
  if (!textured) text += ", untextured";
  if (s.program) text += ", program " + std::to_string(s.program);
  return text;
}

}  // namespace

std::vector<std::string> drawnRuns() {
  std::vector<std::string> runs;
  std::string last;
  int count = 0;
  // The count is 0 before the first primitive, so no empty run is added. Only neighbours join: A A
  // B A gives "2 A", "1 B", "1 A".
  const auto close = [&] {
    if (count) runs.push_back(std::to_string(count) + " " + last);
  };
  for (const gfx::RecordedPrimitive &p : recordedPrimitives()) {
    std::string with = drawnWith(p);
    if (count && with == last) {
      ++count;
      continue;
    }
    close();
    last = std::move(with);
    count = 1;
  }
  close();
  return runs;
}

void expectDrawOrder(const std::vector<DrawOrderCase> &cases, const std::function<void()> &startFrame) {
  for (const DrawOrderCase &c : cases) {
    SCOPED_TRACE(c.scene);
    // The checks below read the whole record, so startFrame has to clear the previous case's
    // primitives and misuses.
    startFrame();
    c.draw();
    EXPECT_EQ(gfx::recording()->misuses, 0);
    EXPECT_EQ(drawnRuns(), c.runs);
  }
}
