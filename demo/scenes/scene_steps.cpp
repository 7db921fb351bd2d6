// The steps that the schedule places between scenes, and the snowflake ring
// over the sheets. Needs the camera's projections and the screen size.
#include "demo/scenes/scenes.h"

#include "render/camera.h"
#include "render/gfx.h"
#include "render/screen.h"

void pushMatrixStep() { gfx::pushMatrix(); }
void popMatrixStep() { gfx::popMatrix(); }
void depthTestOffStep() { gfx::disable(gfx::Capability::DepthTest); }
void shiftStarSpinStep() { gfx::translate(0.75f, 0, 0); }

// The sheets before the ring leave the flat projection, whose depth range of
// -1..1 would cut away every flake of the ring (they stand 3 to 6.5 units in
// front of its camera) and leave the ring unseen for its whole window. The
// ring is drawn through the standard perspective and the flat projection is
// put back afterwards, so what follows finds the state it always found.
void snowflakeRingOverSheets(int t, int length) {
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::pushMatrix();
  setPerspective(0, screenWidth(), screenHeight());
  snowflakeRingScene(t, length);
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::popMatrix();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
}
