// The greeting meshes: the eighteen logo meshes that follow "KYV" in the mesh
// table fly past in one long diagonal row over the snow tunnel, rocking and
// bobbing, each textured with the water caustics one frame ahead of its
// neighbour. Drawn without depth test, back faces culled through a mirrored
// camera. Needs the mesh table and drawing, the registry, the camera.
#include <cmath>
#include "demo/scenes/show_assets.h"

#include "assets/texture_registry.h"
#include "demo/scenes/scenes.h"
#include "render/camera.h"
#include "render/gfx.h"
#include "render/mesh_draw.h"
#include "render/screen.h"

namespace {

constexpr int kCausticFrames = 32;

// The first mesh of the run, or -1 when "KYV" is missing or fewer than 18
// meshes follow from it.
int greetingRunStart() {
  const int start = kGreetingRunStart.index;
  if (start < 0 || start + kGreetingRun > meshTable.meshCount) return -1;
  return start;
}

// The caustic frame `frame` as every material of the mesh, while the frame
// series is in the registry.
void paintWithCaustics(Mesh &mesh, int frame) {
  const int first = kCaust00Bmp.index;
  if (first < 0 || first + kCausticFrames - 1 > textureRegistry().lastIndex) return;
  for (int slot = 1; slot <= 3; ++slot) mesh.materialTextures[slot] = first + frame;
}

}  // namespace

void orbitingMeshesScene(int t) {
  const int start = greetingRunStart();
  if (start < 0) return;
  gfx::enable(gfx::Capability::CullFace);
  gfx::frontFace(gfx::Winding::CounterClockwise);
  gfx::pushMatrix();
  setPerspective(0, screenWidth(), screenHeight());
  setCamera(3, -1, 0, 1, 0, 0, 0, 1, 0);
  // The mirror in z reverses every triangle's winding on screen; culling then
  // drops the faces that turn clockwise.
  gfx::scale(0.3f, 0.3f, -0.3f);
  gfx::disable(gfx::Capability::Blend);
  gfx::colour(64, 64, 96);
  for (int i = 0; i < kGreetingRun; ++i) {
    // The row starts at start + (start mod 18), not at the named mesh.
    const int g = start + (start + i) % kGreetingRun;
    paintWithCaustics(meshTable.meshes[g], (t / 40 + i) % kCausticFrames);
    const float x = static_cast<float>(2.5 * (i - 20) + 2 + 0.002 * t);
    const float y = static_cast<float>(0.2 * std::sin(t / 400.0 + 0.44 * i));
    const float z = static_cast<float>((i - 20) + 0.0008 * t);
    const float r = static_cast<float>(5 * std::cos(t / 400.0 + 0.24 * i));
    drawMesh(g, x, y, z, r, r, r, 0.7f);
  }
  gfx::popMatrix();
  setPerspective(90, screenWidth(), screenHeight());
  gfx::enable(gfx::Capability::Blend);
  gfx::disable(gfx::Capability::CullFace);
}
