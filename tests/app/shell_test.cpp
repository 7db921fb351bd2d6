// The random point tables, the command line and the frame-rate readout.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "demo/scenes/random_points.h"
#include "platform/clock.h"

// Pins down the random numbers behind the point tables, the parsing of arguments into Options, the
// frame counter behind the title and the millisecond clock. The random and parser tests compare
// against fixed tables of expected results. The clock tests replace the counter that elapsedMs
// reads, which is shared by the whole process, move it by hand and put the live one back as their
// last step. The last test joins two parts: elapsedMs feeds gatherFrameTime, and
// countPresentedFrame then tells whether a title is due.
TEST(RandomGenerator, FirstOutputsAreTheRuntimeSequenceFromStateOne) {
  RandomGenerator g;
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (int e : expected) EXPECT_EQ(g.next(), e);
}

// The order of the draws is part of the result: one generator fills both tables, so drawing the
// cube first would change every point. Each point takes three draws in the order x, y, z. For the
// first field point, 41 gives x = 41 / 32768 * 8 - 4, about -3.99, and 18467 gives y of about
// 0.127.
TEST(RandomPointTables, FieldIsDrawnFirstAndCubeSecondIntoOneArray) {
  fillRandomPointTables();
  const Vector3 &f = randomFieldPoints[0];
  EXPECT_FLOAT_EQ(f.x, 41.0f / 32768 * 8 - 4);
  EXPECT_FLOAT_EQ(f.y, 18467.0f / 32768 * 2 - 1);
  EXPECT_FLOAT_EQ(f.z, 6334.0f / 32768 * 8 - 4);
  EXPECT_EQ(randomFieldPoints, randomPoints + 1000);

  // The first cube point takes the 21001st to 21003rd draws.
  RandomGenerator g;
  // 21000 draws are 7000 points of three coordinates, the whole field. Skipping them brings this
  // second generator to where the cube starts.
  for (int i = 0; i < 21000; ++i) g.next();
  const Vector3 &c = randomCubePoints[0];
  // Each of these three checks takes one draw, so they must stay in the order x, y, z.
  EXPECT_FLOAT_EQ(c.x, g.next() / 32768.0f * 2 - 1);
  EXPECT_FLOAT_EQ(c.y, g.next() / 32768.0f * 2 - 1);
  EXPECT_FLOAT_EQ(c.z, g.next() / 32768.0f * 2 - 1);

  // Only y is checked over the whole array, because both tables scale it to -1 .. 1; x and z reach
  // from -4 to 4 in the field. The upper bound is strict: the largest draw, 32767, gives just
  // under 1.
  for (const Vector3 &p : randomPoints) {
    ASSERT_GE(p.y, -1.0f);
    ASSERT_LT(p.y, 1.0f);
  }
  // A copy, not a reference: the refill overwrites the array, and a reference would compare the
  // new point with itself. Equal values show that each fill starts the sequence afresh.
  Vector3 first = randomPoints[4321];
  fillRandomPointTables();
  EXPECT_EQ(randomPoints[4321].x, first.x);
}

TEST(CommandLine, AcceptsAndRejects) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool windowed;
    int64_t startMs;
  };
  // The start time is accepted from 0 to 205000 ms inclusive. Numbers must be whole arguments in
  // range, so "12s" and a value too long for 64 bits are refused, and scale and renderer names
  // must match exactly: "0.50" and "Modern" fail.
  const Case cases[] = {
      {{}, true, false, 0},
      {{"--window"}, true, true, 0},
      {{"--start", "60000", "--window"}, true, true, 60000},
      {{"--start", "205000"}, true, false, 205000},
      {{"--start", "0"}, true, false, 0},
      {{"--start"}, false, false, 0},
      {{"--start", "-5"}, false, false, 0},
      {{"--start", "205001"}, false, false, 0},
      {{"--start", "99999999999999999999999"}, false, false, 0},
      {{"--start", "12s"}, false, false, 0},
      {{"--start", ""}, false, false, 0},
      {{"--frobnicate"}, false, false, 0},
      {{"window"}, false, false, 0},
      {{"--desktop", "--loop", "--start", "1000"}, true, false, 1000},
      {{"--window", "--desktop"}, false, false, 0},
      {{"--loop", "--still", "5", "a.png"}, false, false, 0},
      {{"--capture", "a.mp4", "--desktop"}, false, false, 0},
      {{"--scale", "0.75", "--window"}, true, true, 0},
      {{"--scale", "auto"}, true, false, 0},
      {{"--scale", "0.6"}, false, false, 0},
      {{"--scale", "0.50"}, false, false, 0},
      {{"--scale"}, false, false, 0},
      {{"--scale", "1", "--still", "5", "a.png"}, false, false, 0},
      {{"--capture", "a.mp4", "--parts", "4"}, true, false, 0},
      {{"--capture", "a.mp4", "--parts", "0"}, false, false, 0},
      {{"--capture", "a.mp4", "--parts", "1001"}, false, false, 0},
      {{"--parts", "4"}, false, false, 0},
      {{"--capture", "a.mp4", "--parts", "4", "--part-of", "0"}, false, false, 0},
      {{"--capture", "a.mp4", "--parts", "4", "--frames-from", "j.nut"}, false, false, 0},
      {{"--capture", "a.mp4", "--part-of", "0", "--frames-from", "j.nut"}, false, false, 0},
      {{"--capture", "a.mp4", "--from", "204000", "--to", "206000"}, false, false, 0},
      {{"--renderer", "modern", "--window"}, true, true, 0},
      {{"--still", "5", "a.png", "--renderer", "legacy"}, true, false, 0},
      {{"--capture", "a.mp4", "--renderer", "modern"}, true, false, 0},
      {{"--still", "5", "a.png", "--renderer", "gles"}, true, false, 0},
      {{"--renderer", "auto"}, true, false, 0},
      {{"--renderer", "Modern"}, false, false, 0},
      {{"--renderer", "gl3"}, false, false, 0},
      {{"--renderer"}, false, false, 0},
  };
  for (const Case &c : cases) {
    // Fresh for each row, so no option carries over from the row before.
    Options options;
    std::string error;
    bool ok = parseCommandLine(c.args, options, error);
    std::string line = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(ok, c.ok) << line;
    if (ok) {
      EXPECT_EQ(options.windowed, c.windowed) << line;
      EXPECT_EQ(options.startMs, c.startMs) << line;
    } else {
      // A refusal must give a reason, and one that fits on a single line. The options are not
      // looked at after a refusal.
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
  }
  Options options;
  std::string error;
  ASSERT_TRUE(parseCommandLine({"--help"}, options, error));
  EXPECT_TRUE(options.help);
  ASSERT_TRUE(parseCommandLine({"--loop", "--desktop"}, options, error));
  EXPECT_TRUE(options.loop);
  EXPECT_TRUE(options.desktop);
  // Without --scale the scale stays automatic. Naming a step turns that off and stores an index
  // into kScaleSteps, not the factor itself.
  EXPECT_TRUE(options.scale.automatic);
  ASSERT_TRUE(parseCommandLine({"--scale", "0.5"}, options, error));
  EXPECT_FALSE(options.scale.automatic);
  EXPECT_EQ(kScaleSteps[options.scale.step], 0.5);
  EXPECT_EQ(options.renderer, gfx::Backend::Auto);
  EXPECT_FALSE(options.gentle);
  // The gentle show for the live show, stills and capture alike.
  for (const std::vector<std::string> &args : {std::vector<std::string>{"--gentle", "--window"},
                                               {"--still", "5", "a.png", "--gentle"},
                                               {"--capture", "a.mp4", "--gentle"}}) {
    Options gentle;
    ASSERT_TRUE(parseCommandLine(args, gentle, error)) << args[0] << ": " << error;
    EXPECT_TRUE(gentle.gentle) << args[0];
  }
  // Round trip: the name that backendName gives must be one the parser takes back to the same
  // backend. As the parser minds case, a change of spelling in either place breaks this.
  for (gfx::Backend b :
       {gfx::Backend::Legacy, gfx::Backend::Modern, gfx::Backend::Gles, gfx::Backend::Auto}) {
    Options still;
    ASSERT_TRUE(parseCommandLine({"--still", "5", "a.png", "--renderer", gfx::backendName(b)}, still, error));
    EXPECT_EQ(still.renderer, b) << gfx::backendName(b);
  }
}

TEST(FrameRateReadout, TitleOnlyOnceAFullSecondIsGathered) {
  FrameRateReadout r;
  int32_t count = -1;
  // 60 frames 16 ms apart: 960 ms gathered, no title yet.
  for (int i = 1; i <= 60; ++i) {
    // Takes the clock's reading, not the length of the frame; the readout works out the difference
    // from the reading before.
    gatherFrameTime(r, i * 16);
    EXPECT_FALSE(countPresentedFrame(r, count));
  }
  gatherFrameTime(r, 61 * 16);  // 976
  EXPECT_FALSE(countPresentedFrame(r, count));
  // The 62nd frame brings the total to 1010 ms: the title reports 62 frames, 1000 ms are taken off
  // and 10 stay.
  gatherFrameTime(r, 1010);
  ASSERT_TRUE(countPresentedFrame(r, count));
  EXPECT_EQ(count, 62);
  EXPECT_EQ(r.accumulator, 10);  // the remainder carries into the next second
  EXPECT_EQ(r.frameCount, 0);
  // A long stall gives one title per frame until the surplus is used up.
  gatherFrameTime(r, 3010);
  // 2000 ms on top of the 10 left over make 2010. Each title takes off 1000, so two calls succeed
  // with 1010 and then 10 left, and the third fails.
  EXPECT_TRUE(countPresentedFrame(r, count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(countPresentedFrame(r, count));
  EXPECT_FALSE(countPresentedFrame(r, count));
}

TEST(Clock, LoadingFrameReadsALongUptimeCounterWithoutOverflow) {
  // The loading frame reads the clock before initClock; the live counter
  // counts nanoseconds since boot, here after 120 days (ticks x 1000 would
  // overflow 64 bits).
  static int64_t ticks = 120LL * 86400 * 1000000000;
  // The two functions give the counter and its ticks per second. ticks is static because a lambda
  // without captures can't use an ordinary local variable.
  useClockCounter({[] { return ticks; }, [] { return int64_t{1000000000}; }});
  EXPECT_EQ(elapsedMs(), 120LL * 86400 * 1000);
  initClock();
  resetClock();
  // One nanosecond short of 17 ms still reads 16: the clock rounds down.
  ticks += 16999999;
  EXPECT_EQ(elapsedMs(), 16);
  useLiveClock();
}

TEST(Clock, SteppedCounterSeeks) {
  // The counter starts at 7, not 0, to show that time is measured from the reset: 1007 - 7 = 1000.
  // After the seek at counter 1007, the reading 1023 is 16 ms later, hence 60016.
  useSteppedClock();
  setSteppedClockMs(7);
  initClock();
  resetClock();
  setSteppedClockMs(1007);
  EXPECT_EQ(elapsedMs(), 1000);
  seekClock(60000);
  EXPECT_EQ(elapsedMs(), 60000);
  setSteppedClockMs(1023);
  EXPECT_EQ(elapsedMs(), 60016);
  useLiveClock();
}

TEST(Clock, StartingLateShowsTheFrameRateNotOne) {
  // --start 60000: the jump to 60 s is not a second of frames; the title
  // shows 1 only after real time of frames is gathered.
  useSteppedClock();
  setSteppedClockMs(0);
  initClock();
  resetClock();
  // The seek must come after the reset and also move the readout's last reading. Otherwise the
  // first frame would gather about 60 s and give a title with a count of 1.
  seekClock(60000);
  int32_t count = 0;
  int titles = 0;
  for (int frame = 1; frame <= 125; ++frame) {
    setSteppedClockMs(frame * 16);
    gatherFrameTime(frameRateReadout, elapsedMs());
    if (countPresentedFrame(frameRateReadout, count)) {
      ++titles;
      // Frame 63 reaches 1008 ms and gives the first title with 63 frames and 8 ms left. Frame 125
      // brings exactly 1000 ms and gives the second with 62, so a full second must count as
      // enough.
      EXPECT_GE(count, 62) << "frame " << frame;
    }
  }
  EXPECT_EQ(titles, 2);  // 2000 ms of frames: one title per second
  useLiveClock();
}
