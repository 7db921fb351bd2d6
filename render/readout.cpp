// The readout over the picture: the atlas uploaded once as an alpha texture,
// a translucent black box and one textured quad per character, all inside a
// full save and restore of the GL state.
#include "render/readout.h"

#include "platform/gl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "render/font_atlas.h"

// Weak, as the packs are: a build without the data still links.
extern const uint8_t vorlanth_readout_font_begin[] __attribute__((weak));
extern const uint8_t vorlanth_readout_font_end[] __attribute__((weak));

namespace {

// prepared records that loading was attempted, usable that it succeeded. The atlas's coverage
// pointer stays valid because it points into the embedded bytes.
struct ReadoutState {
  bool prepared = false;
  bool usable = false;
  FontAtlas atlas;
  GLuint texture = 0;
};
ReadoutState readout;

// Reads the atlas and uploads it, once. Runs inside the saved state.
bool prepareAtlas() {
  if (readout.prepared) return readout.usable;
  // Set before the attempt, so that a failure is reported once and not retried on every frame.
  readout.prepared = true;
  const uint8_t *begin = vorlanth_readout_font_begin, *end = vorlanth_readout_font_end;
  // An absent weak symbol has a null address, so these tests must come before the subtraction.
  if (!begin || !end || end < begin ||
      !readFontAtlas(begin, static_cast<size_t>(end - begin), readout.atlas)) {
    std::fprintf(stderr, "vorlanth: the readout's font is missing or damaged; no readout\n");
    return false;
  }
  glGenTextures(1, &readout.texture);
  glBindTexture(GL_TEXTURE_2D, readout.texture);
  // Only level 0 is uploaded, and the default minifying filter would need mipmaps. Nearest
  // sampling also keeps the glyphs sharp at whole multiples.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The coverage rows are tightly packed bytes, so no padding or row length left by other uploads
  // may apply. The caller's client attribute pop restores both settings.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, readout.atlas.textureWidth, readout.atlas.textureHeight, 0,
               GL_ALPHA, GL_UNSIGNED_BYTE, readout.atlas.coverage);
  readout.usable = true;
  return true;
}

void quad(float x0, float y0, float x1, float y1) {
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
}

void drawText(const std::string &text, float x, float y, float scale) {
  const FontAtlas &a = readout.atlas;
  const float w = static_cast<float>(a.cellWidth) * scale, h = static_cast<float>(a.cellHeight) * scale;
  const float tw = static_cast<float>(a.textureWidth), th = static_cast<float>(a.textureHeight);
  glBegin(GL_QUADS);
  // Reading bytes as unsigned keeps values from 128 up positive. Each byte takes one cell, so a
  // multi-byte UTF-8 character shows as several question marks.
  for (unsigned char c : text) {
    int g = c - a.firstChar;
    if (g < 0 || g >= a.glyphCount) g = '?' - a.firstChar;
    // With 16 columns and first character 32, 'A' (65) is glyph 33, in column 1 of row 2. The
    // atlas's top row was uploaded first, so t grows downwards just as y does here.
    const float s0 = static_cast<float>(g % a.columns * a.cellWidth) / tw;
    const float t0 = static_cast<float>(g / a.columns * a.cellHeight) / th;
    const float s1 = s0 + static_cast<float>(a.cellWidth) / tw,
                t1 = t0 + static_cast<float>(a.cellHeight) / th;
    glTexCoord2f(s0, t0);
    glVertex2f(x, y);
    glTexCoord2f(s1, t0);
    glVertex2f(x + w, y);
    glTexCoord2f(s1, t1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(s0, t1);
    glVertex2f(x, y + h);
    x += w;
  }
  glEnd();
}

// Everything the drawing below changes, for this frame only.
void setReadoutState(int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one viewport pixel, with the origin at the top left and y pointing down.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_FOG, GL_CULL_FACE, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                     GL_STENCIL_TEST, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
                     GL_COLOR_LOGIC_OP, GL_TEXTURE_1D})
    glDisable(cap);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glShadeModel(GL_FLAT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The alpha texture leaves the current colour's RGB alone and multiplies its alpha by the
  // coverage, so the blend draws only the glyph shapes.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

void drawReadout(const std::vector<std::string> &lines) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // An empty viewport would make glOrtho fail, and leaving here comes before anything has been
  // pushed.
  if (viewport[2] <= 0 || viewport[3] <= 0) return;
  // Texture units (the active one too), matrices, enables, blending and
  // colour are all saved; the shader program is not, so it is put back by hand.
  GLhandleARB program = glGetHandleARB ? glGetHandleARB(GL_PROGRAM_OBJECT_ARB) : 0;
  if (program && glUseProgramObjectARB) glUseProgramObjectARB(0);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  // Texturing on unit 1 would tint the text. Unit 0 stays active until the attributes are popped,
  // so the texture matrix is pushed and popped on the same unit.
  if (glActiveTextureARB) {
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  // The attribute stack saves the matrix mode but not the matrices, so each one is pushed on its
  // own stack.
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  // A missing atlas skips only the drawing; the pops below must still run to balance the pushes.
  if (prepareAtlas()) {
    setReadoutState(viewport[2], viewport[3]);
    // The height divided by 600, rounded to the nearest whole number and at least 1: 899 gives 1,
    // 900 gives 2, and 200 gives 0, raised to 1.
    const float scale = static_cast<float>(std::max(1, (viewport[3] + 300) / 600));
    const float margin = 6 * scale, lineHeight = static_cast<float>(readout.atlas.cellHeight) * scale;
    const int count = std::min(static_cast<int>(lines.size()), kReadoutMaxLines);
    size_t longest = 0;
    for (int i = 0; i < count; ++i) longest = std::max(longest, lines[static_cast<size_t>(i)].size());
    glDisable(GL_TEXTURE_2D);
    glColor4ub(0, 0, 0, 170);
    glBegin(GL_QUADS);
    // The box starts one margin in and the text two, so three margins plus the text size leaves
    // one margin of padding on each side. At scale 1 the box starts at 6 and the text at 12.
    quad(margin, margin,
         margin * 3 + static_cast<float>(longest * static_cast<size_t>(readout.atlas.cellWidth)) * scale,
         margin * 3 + lineHeight * static_cast<float>(count));
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, readout.texture);
    glColor4ub(255, 255, 255, 255);
    for (int i = 0; i < count; ++i)
      drawText(lines[static_cast<size_t>(i)], margin * 2, margin * 2 + lineHeight * static_cast<float>(i),
               scale);
  }

  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Popped in the reverse order of the pushes, after the matrices, because this also brings back
  // the caller's matrix mode and active texture unit.
  glPopClientAttrib();
  glPopAttrib();
  if (program && glUseProgramObjectARB) glUseProgramObjectARB(program);
}
