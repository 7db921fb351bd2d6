// The gentle show changes the flashes, the dips and the corridor and nothing
// else: its stills equal the plain show's away from them and differ at them,
// and a gentle session leaves the next plain one as it was. Run from the
// release folder, where the shaders are.
#include <gtest/gtest.h>

#include <string>

#include "app/stills.h"

namespace {

StillPicture still(int64_t ms, bool gentle) {
  StillPicture picture;
  std::string error;
  EXPECT_TRUE(drawStillPicture(ms, 200, 150, gfx::Backend::Legacy, picture, error, gentle)) << error;
  return picture;
}

TEST(GentleStills, DifferOnlyAtFlashesDipsAndTheCorridor) {
  struct Case {
    int64_t ms;
    const char *what;
    bool differs;
  };
  const Case cases[] = {
      {11000, "the star lattice", false}, {78500, "the lit ship", false},
      {150500, "a fade to black", false}, {198500, "the greetings", false},
      {21100, "a white flash", true},     {35100, "a half-strength flash", true},
      {18600, "a block of dips", true},   {190000, "the corridor", true},
  };
  for (const Case &c : cases) {
    const StillPicture plain = still(c.ms, false), gentle = still(c.ms, true);
    ASSERT_FALSE(plain.rgba.empty()) << c.what;
    EXPECT_EQ(plain.rgba != gentle.rgba, c.differs) << c.what << " at " << c.ms << " ms";
  }
  // The gentle style ends with its session.
  const StillPicture before = still(21100, false);
  still(21100, true);
  EXPECT_EQ(still(21100, false).rgba, before.rgba);
}

}  // namespace
