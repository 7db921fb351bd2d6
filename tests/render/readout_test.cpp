// The readout on the offscreen context: it draws its text in a dark box at the
// top left and leaves every piece of GL state as it found it.
#include <gtest/gtest.h>

#include "render/readout.h"

#include "tests/support/gl_context.h"

namespace {

// Checks that drawing the readout has no side effects, neither on GL state nor on pixels away from
// its corner. The first test sets unusual values, takes a snapshot before and after the draw and
// compares the two, so a value the readout resets to a common default is noticed. The second draws
// over plain grey and sorts the pixels by brightness and position. Taking a snapshot must itself
// leave the state alone, or the comparison would mean nothing.
struct GlSnapshot {
  std::array<GLfloat, 16> projection, modelview, texture;
  GLint viewport[4], activeUnit, boundTexture, blendSrc, blendDst, matrixMode, envMode, shadeModel,
      unpackAlignment;
  GLfloat colour[4];
  bool blend, depth, texture2d, unit1Texture2d;

  static GlSnapshot take() {
    GlSnapshot s;
    s.projection = glMatrix(GL_PROJECTION_MATRIX);
    s.modelview = glMatrix(GL_MODELVIEW_MATRIX);
    s.texture = glMatrix(GL_TEXTURE_MATRIX);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.activeUnit = glInteger(GL_ACTIVE_TEXTURE_ARB);
    s.boundTexture = glInteger(GL_TEXTURE_BINDING_2D);
    s.blendSrc = glInteger(GL_BLEND_SRC);
    s.blendDst = glInteger(GL_BLEND_DST);
    s.matrixMode = glInteger(GL_MATRIX_MODE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    s.shadeModel = glInteger(GL_SHADE_MODEL);
    s.unpackAlignment = glInteger(GL_UNPACK_ALIGNMENT);
    glGetFloatv(GL_CURRENT_COLOR, s.colour);
    s.blend = glFlag(GL_BLEND);
    s.depth = glFlag(GL_DEPTH_TEST);
    s.texture2d = glFlag(GL_TEXTURE_2D);
    const GLint unit = s.activeUnit;
    // The texture matrix, binding, environment mode and enable flag read above belong to the unit
    // that was active on entry, so they must be read before this switch. The entry unit is made
    // active again below.
    glActiveTextureARB(GL_TEXTURE1_ARB);
    s.unit1Texture2d = glFlag(GL_TEXTURE_2D);
    glActiveTextureARB(static_cast<GLenum>(unit));
    return s;
  }
};

}  // namespace

TEST(Readout, LeavesTheGlStateAsItFoundIt) {
  requireGlContext();
  // A state no scene would thank it for changing: odd viewport and matrices,
  // the second texture unit active and enabled, additive blending, GL_ADD.
  glViewport(10, 20, 640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 1.5, 0.5, 20);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(2, 3, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, -3);
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  // Unit 0 is active here, so this binding, the GL_ADD mode below and the earlier texture scale
  // should all survive on unit 0.
  glBindTexture(GL_TEXTURE_2D, 2007);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_DEPTH_TEST);
  glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
  glShadeModel(GL_SMOOTH);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The readout is entered with unit 1 active, so it cannot pass by assuming unit 0.
  glActiveTextureARB(GL_TEXTURE1_ARB);
  const GlSnapshot before = GlSnapshot::take();

  drawReadout({"01:23.456  paused", "snowSheetsIntroScene, snowflakeRingScene", "60 fps"});

  const GlSnapshot after = GlSnapshot::take();
  EXPECT_EQ(after.projection, before.projection);
  EXPECT_EQ(after.modelview, before.modelview);
  EXPECT_EQ(after.activeUnit, before.activeUnit);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.viewport[i], before.viewport[i]);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(after.colour[i], before.colour[i]);
  EXPECT_EQ(after.blendSrc, before.blendSrc);
  EXPECT_EQ(after.blendDst, before.blendDst);
  EXPECT_EQ(after.matrixMode, before.matrixMode);
  EXPECT_EQ(after.shadeModel, before.shadeModel);
  EXPECT_EQ(after.unpackAlignment, before.unpackAlignment);
  EXPECT_EQ(after.blend, before.blend);
  EXPECT_EQ(after.depth, before.depth);
  EXPECT_EQ(after.unit1Texture2d, before.unit1Texture2d);
  // Both snapshots above describe unit 1 in their per-unit fields. Unit 0 is therefore read
  // separately and compared with the values set at the start.
  glActiveTextureARB(GL_TEXTURE0_ARB);
  const GlSnapshot unit0 = GlSnapshot::take();
  EXPECT_EQ(unit0.boundTexture, 2007);
  EXPECT_EQ(unit0.envMode, GL_ADD);
  EXPECT_EQ(unit0.texture, (std::array<GLfloat, 16>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

  // GL state belongs to the context and outlives the test, so these values are put back for later
  // tests. Unit 1 is switched off first, because the bind and the texture matrix below must act on
  // unit 0.
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 800, 600);
}

TEST(Readout, TextInADarkBoxAtTheTopLeftAndNothingElse) {
  requireGlContext();
  glViewport(0, 0, 800, 600);
  glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  drawReadout({"MMMMMMMMMM", "88:88.888"});
  // Bottom-up rows: the top of the picture is row 599.
  std::vector<unsigned char> pixels(800 * 600 * 4);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int bright = 0, dark = 0, changedOutside = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // One channel is enough, since the background is grey: red starts at exactly 100 everywhere.
      const int v = pixels[(static_cast<size_t>(y) * 800 + x) * 4];
      // The allowed corner is columns 0 to 199 and buffer rows 521 to 599, the top 79 rows.
      const bool topLeft = x < 200 && y > 600 - 80;
      if (!topLeft && v != 100) ++changedOutside;
      if (topLeft && v > 200) ++bright;
      if (topLeft && v < 50) ++dark;
    }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(bright, 100) << "the letters";
  EXPECT_GT(dark, 1000) << "the box";
  // Buffer row 597 is the third row from the top. Grey here shows that the box starts away from
  // the window's corner.
  EXPECT_EQ(readPixel(2, 597)[0], 100) << "the margin";
}
