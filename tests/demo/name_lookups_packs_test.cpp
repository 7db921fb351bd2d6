// With the shipped packs: once the assets are loaded, a frame of any scene
// window looks up no texture or mesh by name (the handles were resolved at
// load), and the handles point at the entries of those names.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/asset_handles.h"
#include "assets/mesh_pack.h"
#include "assets/texture_registry.h"
#include "demo/load_assets.h"
#include "demo/scenes/show_assets.h"
#include "demo/show_schedule.h"
#include "demo/timeline.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"

TEST(NameLookups, FramesOfEveryWindowLookUpNoName) {
  requireGlContext();
  std::string error;
  static const bool loaded = loadAssets(error);
  ASSERT_TRUE(loaded) << error;
  for (const show::SceneWindow &w : show::kSceneWindows) {
    // A frame half a second into the window (the loading picture's window is
    // shorter than that: its middle).
    const int64_t T = w.startMs + std::min(500, (w.endMs - w.startMs) / 2);
    const long before = assetNameLookups;
    demoTime = T;
    glPushMatrix();
    runTimelineScript(T, performTimelineCall);
    glPopMatrix();
    EXPECT_EQ(assetNameLookups, before) << "the frame at " << T << " (" << show::sceneNames(w) << ")";
  }
}

TEST(NameLookups, HandlesHoldTheEntriesOfTheirNames) {
  requireGlContext();
  std::string error;
  static const bool loaded = loadAssets(error);
  ASSERT_TRUE(loaded) << error;
  const long before = assetNameLookups;
  EXPECT_EQ(kStarBmp.index, findTexture("STAR.BMP"));
  EXPECT_EQ(kEl0000Vkl.index, findTexture("EL0000.VKL"));
  EXPECT_EQ(kShipMesh.index, findMesh("SNOWSHIP"));
  EXPECT_EQ(kGreetingRunStart.index, findMesh("KYV"));
  EXPECT_GE(kStarBmp.index, 0);
  EXPECT_GE(kShipMesh.index, 0);
  EXPECT_EQ(assetNameLookups, before + 4) << "each look-up is counted";
}
