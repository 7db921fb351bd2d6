// The readout over the picture: the atlas uploaded once (per context) as an
// alpha texture, a translucent black box and one textured quad per character,
// all inside a full save and restore of the drawing state.
#include "render/readout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "render/font_atlas.h"
#include "render/gfx.h"
#include "render/render_context.h"

// Weak, as the packs are: a build without the data still links.
extern const uint8_t vorlanth_readout_font_begin[] __attribute__((weak));
extern const uint8_t vorlanth_readout_font_end[] __attribute__((weak));

namespace {

// Reads the atlas and uploads it, once. Runs inside the saved state.
bool prepareAtlas() {
  ReadoutTexture &readout = renderContext().readout;
  if (readout.prepared) return readout.usable;
  // Set before the attempt, so a failure is remembered too: later frames return false at once and
  // the message is printed once per context.
  readout.prepared = true;
  const uint8_t *begin = vorlanth_readout_font_begin, *end = vorlanth_readout_font_end;
  // A weak symbol that was not linked has a null address, so both ends are tested before they are
  // subtracted.
  if (!begin || !end || end < begin ||
      !readFontAtlas(begin, static_cast<size_t>(end - begin), readout.atlas)) {
    std::fprintf(stderr, "vorlanth: the readout's font is missing or damaged; no readout\n");
    return false;
  }
  readout.name = gfx::newTextureName();
  gfx::TextureImage image;
  image.width = readout.atlas.textureWidth;
  image.height = readout.atlas.textureHeight;
  image.format = gfx::PixelFormat::Alpha;
  image.pixels = readout.atlas.coverage;
  image.filter = gfx::Filter::Nearest;
  gfx::uploadTexture(readout.name, image);
  readout.usable = true;
  return true;
}

// Vertices only: the caller sets the colour and supplies the begin and end around it.
void quad(float x0, float y0, float x1, float y1) {
  gfx::vertex(x0, y0);
  gfx::vertex(x1, y0);
  gfx::vertex(x1, y1);
  gfx::vertex(x0, y1);
}

void drawText(const std::string &text, float x, float y, float scale) {
  const FontAtlas &a = renderContext().readout.atlas;
  const float w = static_cast<float>(a.cellWidth) * scale, h = static_cast<float>(a.cellHeight) * scale;
  const float tw = static_cast<float>(a.textureWidth), th = static_cast<float>(a.textureHeight);
  gfx::begin(gfx::Primitive::Quads);
  for (unsigned char c : text) {
    int g = c - a.firstChar;
    // The substitute index is not range-checked again, so this relies on the atlas holding a '?'.
    if (g < 0 || g >= a.glyphCount) g = '?' - a.firstChar;
    // Glyphs fill the atlas row by row: with 16 columns, glyph 35 is in column 3 of row 2. The
    // cell's texel offset is worked out in integers before the division.
    const float s0 = static_cast<float>(g % a.columns * a.cellWidth) / tw;
    const float t0 = static_cast<float>(g / a.columns * a.cellHeight) / th;
    const float s1 = s0 + static_cast<float>(a.cellWidth) / tw,
                t1 = t0 + static_cast<float>(a.cellHeight) / th;
    gfx::texCoord(s0, t0);
    gfx::vertex(x, y);
    gfx::texCoord(s1, t0);
    gfx::vertex(x + w, y);
    gfx::texCoord(s1, t1);
    gfx::vertex(x + w, y + h);
    gfx::texCoord(s0, t1);
    gfx::vertex(x, y + h);
    x += w;
  }
  gfx::end();
}

// Everything the drawing below changes, for this frame only.
void setReadoutState(int width, int height) {
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  // One unit per pixel with the origin at the top left: height is passed as the bottom edge, so y
  // grows downwards as drawText expects.
  gfx::ortho(0, width, height, 0, -1, 1);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::resetCapabilities();
  gfx::shadeModel(gfx::Shading::Flat);
  gfx::enable(gfx::Capability::Blend);
  gfx::blendFunc(gfx::BlendFactor::SrcAlpha, gfx::BlendFactor::OneMinusSrcAlpha);
  gfx::textureEnv(gfx::TextureEnv::Modulate);
}

// The matrices of the three stacks, saved around the readout.
void pushMatrices() {
  // Modelview comes last here and in popMatrices, so both leave it as the current stack.
  for (gfx::MatrixStack stack :
       {gfx::MatrixStack::Texture, gfx::MatrixStack::Projection, gfx::MatrixStack::Modelview}) {
    gfx::matrixMode(stack);
    gfx::pushMatrix();
  }
}

void popMatrices() {
  for (gfx::MatrixStack stack :
       {gfx::MatrixStack::Texture, gfx::MatrixStack::Projection, gfx::MatrixStack::Modelview}) {
    gfx::matrixMode(stack);
    gfx::popMatrix();
  }
}

}  // namespace

void drawReadout(const std::vector<std::string> &lines) {
  const gfx::Rect viewport = gfx::currentViewport();
  // Leaves before anything is pushed, so there is nothing to undo; an empty viewport would also
  // give the projection a zero range.
  if (viewport.width <= 0 || viewport.height <= 0) return;
  gfx::pushAllState();
  gfx::activeTexture(1);
  gfx::disable(gfx::Capability::Texture2D);
  // Unit 0 has to be active again before the matrices are pushed, because each texture unit has a
  // texture matrix stack of its own.
  gfx::activeTexture(0);
  pushMatrices();

  if (prepareAtlas()) {
    const FontAtlas &atlas = renderContext().readout.atlas;
    setReadoutState(viewport.width, viewport.height);
    // Height / 600 rounded to nearest, at least 1: 600 gives 1, 899 still 1, 900 gives 2. A whole
    // factor together with the nearest filter keeps every atlas texel the same size on screen.
    const float scale = static_cast<float>(std::max(1, (viewport.height + 300) / 600));
    const float margin = 6 * scale, lineHeight = static_cast<float>(atlas.cellHeight) * scale;
    const int count = std::min(static_cast<int>(lines.size()), kReadoutMaxLines);
    size_t longest = 0;
    // Length in bytes, matching drawText, which advances one cell per byte.
    for (int i = 0; i < count; ++i) longest = std::max(longest, lines[static_cast<size_t>(i)].size());
    gfx::disable(gfx::Capability::Texture2D);
    gfx::colour(0, 0, 0, 170);
    gfx::begin(gfx::Primitive::Quads);
    // The text starts at margin * 2, so the box keeps one margin of padding on every side. At
    // scale 1 with cells 8 wide, ten characters span 12 to 92 and the box 6 to 98.
    quad(margin, margin,
         margin * 3 + static_cast<float>(longest * static_cast<size_t>(atlas.cellWidth)) * scale,
         margin * 3 + lineHeight * static_cast<float>(count));
    gfx::end();
    gfx::enable(gfx::Capability::Texture2D);
    gfx::bindTexture(renderContext().readout.name);
    // The texture modulates the current colour, so the box's black has to be replaced by opaque
    // white before the glyphs are drawn.
    gfx::colour(255, 255, 255, 255);
    for (int i = 0; i < count; ++i)
      drawText(lines[static_cast<size_t>(i)], margin * 2, margin * 2 + lineHeight * static_cast<float>(i),
               scale);
  }

  // Reached without a usable atlas as well, so that the pushes above are balanced in either case;
  // they are undone in reverse order.
  popMatrices();
  gfx::popAllState();
}
