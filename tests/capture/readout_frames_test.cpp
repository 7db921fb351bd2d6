// The readout over whole frames of the show: a frame drawn after a frame with
// the readout is the same, pixel for pixel, as after the same frame without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/show_session.h"
#include "platform/clock.h"
#include "render/frame.h"
#include "render/readout.h"

namespace {

void drawSomeReadout() { drawReadout({"02:34.567  paused", "firTunnelScene, furSnowScene", "60 fps"}); }

}  // namespace

TEST(ReadoutFrames, TheNextFrameIsUnchanged) {
  std::string error;
  ASSERT_TRUE(openShow({}, error)) << error;
  // The tunnel (two texture units), the lit ship, the bump tube, the four
  // scenes at nine tenths of the pace, the greetings.
  for (int64_t t : {26500, 78500, 155500, 165000, 198500}) {
    std::vector<uint8_t> plain, afterReadout, withReadout, without;
    drawShowFrameAt(t - 16, &without);
    drawShowFrameAt(t, &plain);
    setTopLayerHook(drawSomeReadout);
    drawShowFrameAt(t - 16, &withReadout);
    setTopLayerHook(nullptr);
    drawShowFrameAt(t, &afterReadout);
    EXPECT_NE(withReadout, without) << "the readout shows at " << t - 16;
    EXPECT_EQ(afterReadout, plain) << "the frame at " << t << " changed";
  }
  closeShow();
}
