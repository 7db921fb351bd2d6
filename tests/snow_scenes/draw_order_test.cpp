// What the snow scenes draw and in which order, on the recording back end
// (no GL context): each run of primitives with the blending, depth state and
// textures it is drawn with. Where the blending multiplies by what lies
// behind (the tunnels' spark tube), or a bind belongs to one layer alone (the
// snow sheets' frames, the ring's flakes), a reordered primitive or a bind
// taking effect one primitive late changes the picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demo/scenes/scenes.h"
#include "platform/clock.h"
#include "render/camera.h"
#include "render/screen.h"
#include "render/texture_binding.h"
#include "tests/snow_scenes/scene_textures.h"
#include "tests/support/recorded_draws.h"

namespace {

// A frame start in the resting state, and an empty record.
void startFrame() {
  startRecording();
  registerSceneTextures(true);
  startSnowFrame(false);
  *gfx::recording() = {};
}

TEST(SnowSceneDrawOrder, BlendingAndBindsInOrderAroundThePrimitives) {
  const std::vector<DrawOrderCase> cases = {
      // The wall with the caustic frame of t (20) and the snow added on unit
      // 1; the spark tube squares itself into it, on unit 0 alone.
      {"causticTunnel",
       [] { causticTunnelScene(20000); },
       {"1 quads: opaque, depth test, unit 0 CAUST20.BMP modulate, unit 1 SNEJ08.BMP add",
        "1 quads: blend SRC_COLOR DST_COLOR, depth test, unit 0 SPARKS.BMP modulate"}},
      {"snowTunnel",
       [] { snowTunnelScene(1000); },
       {"1 quads: opaque, depth test, unit 0 SNEJ07.BMP modulate, unit 1 CAUST25.BMP modulate",
        "1 quads: blend SRC_COLOR DST_COLOR, depth test, unit 0 SPARKS.BMP modulate"}},
      // Flakes 7 down to 0, flake n in the frame of demoTime div 80 (1250)
      // plus 2n, on the depth test the ring finds.
      {"snowflakeRing",
       [] { snowflakeRingScene(5000, 10000); },
       {
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ01.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ02.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ04.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ06.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ08.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ07.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ05.BMP modulate",
           "1 quads: blend ONE ONE, depth test, unit 0 SNEJ03.BMP modulate",
       }},
      // Layers 15 down to 0, layer n in the frame of t div 80 (37) plus 2n,
      // then the snow field.
      {"causticSheets",
       [] { causticSheetsScene(3000); },
       {
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ04.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ02.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ01.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ03.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ05.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ07.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ08.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ06.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ04.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ02.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ01.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ03.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ05.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ07.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ08.BMP modulate",
           "1 quads: blend ONE ONE, no depth test, unit 0 SNEJ06.BMP modulate",
           "1000 quads: blend ONE ONE, no depth test, unit 0 SN03.BMP modulate",
       }},
      // The sheets, then the flakes: the first hundred in one texture, the
      // rest in the other.
      {"glowSheets",
       [] { glowSheetsScene(6000, 0); },
       {"16 quads: blend ONE ONE, no depth test, unit 0 END.BMP modulate",
        "100 quads: blend ONE ONE, no depth test, unit 0 SN04.BMP modulate",
        "100 quads: blend ONE ONE, no depth test, unit 0 SN03.BMP modulate"}},
  };
  expectDrawOrder(cases, startFrame);
}

}  // namespace
