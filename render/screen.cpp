// The picture's size and the resting GL state.
#include "render/screen.h"

#include "render/gfx.h"
#include "render/render_context.h"

int screenWidth() { return renderContext().screenWidth; }
int screenHeight() { return renderContext().screenHeight; }

void setRestingGlState() {
  gfx::magnifyLinear();
  gfx::preferNicestSmoothing();
  // Has no effect until a scene enables Blend; then source and destination are each squared and
  // summed: 0.5 over 0.5 gives 0.25 + 0.25 = 0.5.
  gfx::blendFunc(gfx::BlendFactor::SrcColour, gfx::BlendFactor::DstColour);
  gfx::shadeModel(gfx::Shading::Smooth);
  gfx::disable(gfx::Capability::Blend);
  gfx::enable(gfx::Capability::DepthTest);
}
