// The picture generators' invariants that the scenes rely on: the caustic
// frames tile and loop, additive sprites sit on pure black, the keyed
// rigging has key pixels, the fir keeps its shape where the canopy draws it
// small and dim, the tinsel averages mid-grey with an even middle between
// bright edge lines, the captions stay in the rows that are drawn, the title halves join, and every painter
// gives a picture of its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/art/picture_art.h"

namespace {

int at(const Picture &p, int x, int y, int c) {
  return p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c];
}

// Mean absolute difference between column a and column b (all channels).
double columnDifference(const Picture &p, int a, int b) {
  double sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int c = 0; c < 3; ++c) sum += std::abs(at(p, a, y, c) - at(p, b, y, c));
  return sum / (p.height * 3);
}

double rowDifference(const Picture &p, int a, int b) {
  double sum = 0;
  for (int x = 0; x < p.width; ++x)
    for (int c = 0; c < 3; ++c) sum += std::abs(at(p, x, a, c) - at(p, x, b, c));
  return sum / (p.width * 3);
}

double pictureDifference(const Picture &a, const Picture &b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

// Checks that the picture wraps across its edges like any other place in it,
// by the difference between its last and first column (row) over the mean
// difference between neighbouring columns (rows) inside it. About 1 where the
// edge is like any other place; a seam gives the difference between
// unrelated pixels, about 3 for the caustic net and far more for smoother
// pictures; structure that lines up with the edge (a straight line where the
// copies meet) shows in both directions together once it passes 2.
void expectTiles(const Picture &p, const std::string &name, bool rowsToo = true) {
  double meanColumns = 0, meanRows = 0;
  for (int x = 0; x + 1 < p.width; ++x) meanColumns += columnDifference(p, x, x + 1) / (p.width - 1);
  for (int y = 0; y + 1 < p.height; ++y) meanRows += rowDifference(p, y, y + 1) / (p.height - 1);
  const double wrapColumns = columnDifference(p, p.width - 1, 0),
               wrapRows = rowDifference(p, p.height - 1, 0);
  EXPECT_LE(wrapColumns / meanColumns, 2.5) << name << ": seam between right and left edge";
  if (rowsToo) {
    EXPECT_LE(wrapRows / meanRows, 2.5) << name << ": seam between bottom and top edge";
    EXPECT_LE((wrapColumns + wrapRows) / (meanColumns + meanRows), 2.0)
        << name << ": the wrap-around edges stand out";
  }
}

std::string numbered(const char *prefix, int number, int digits, const char *suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d%s", prefix, digits, number, suffix);
  return text;
}

TEST(PictureArt, CausticFramesTileAndLoop) {
  // Every frame at its size in the pack.
  std::vector<Picture> frames;
  for (int i = 0; i < 32; ++i) {
    const std::string name = numbered("CAUST", i, 2, ".BMP");
    frames.push_back(paintPicture(name, 64, 64));
    expectTiles(frames.back(), name);
  }
  double largestStep = 0;
  for (int i = 0; i + 1 < 32; ++i)
    largestStep = std::max(largestStep, pictureDifference(frames[i], frames[i + 1]));
  EXPECT_GT(largestStep, 1.0) << "the caustics do not move";
  EXPECT_LE(pictureDifference(frames[31], frames[0]), largestStep * 1.05) << "frame 31 jumps to frame 0";
}

TEST(PictureArt, RepeatedSurfacesTile) {
  struct Case {
    const char *name;
    int width, height;
    bool rowsToo;
  };
  const Case cases[] = {{"TUMAN.BMP", 64, 64, true},     {"BUMP.BMP", 512, 512, true},
                        {"BUMPMAP.BMP", 512, 512, true}, {"NOISE-3D.BMP", 512, 512, true},
                        {"PROV.BMP", 128, 128, true},    {"FOREST.BMP", 512, 512, true},
                        {"BUK.BMP", 256, 256, true},     {"POLOSKA.BMP", 1024, 32, false},
                        {"SPARKS.BMP", 512, 512, true},  {"METALL.BMP", 256, 256, false}};
  for (const Case &c : cases) expectTiles(paintPicture(c.name, c.width, c.height), c.name, c.rowsToo);
}

TEST(PictureArt, AdditiveSpritesHaveBlackBorders) {
  std::vector<std::pair<std::string, int>> sprites = {
      {"STAR.BMP", 128}, {"FURTEX.BMP", 64},  {"ELO4KA.BMP", 512}, {"END.BMP", 256},
      {"V.BMP", 512},    {"YELLOW.BMP", 512}, {"EL0000.VKL", 512}, {"EL0117.VKL", 512}};
  for (int i = 1; i <= 8; ++i) {
    sprites.push_back({numbered("SNEJ", i, 2, ".BMP"), 256});
    sprites.push_back({numbered("SNOW", i, 2, ".BMP"), 64});
  }
  for (int i = 1; i <= 4; ++i) sprites.push_back({numbered("SN", i, 2, ".BMP"), 256});
  for (const auto &[name, side] : sprites) {
    const Picture p = paintPicture(name, side, side);
    int brightest = 0, inside = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        for (int c = 0; c < 3; ++c) {
          const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
          (border ? brightest : inside) = std::max(border ? brightest : inside, at(p, x, y, c));
        }
    EXPECT_EQ(brightest, 0) << name << ": the border is not black";
    EXPECT_GT(inside, 160) << name << ": nothing bright inside";
  }
}

TEST(PictureArt, FirSpriteReadsAtAnEighthOfItsBrightnessOnBlack) {
  // The scenes add the fir at colour (32, 32, 64) and less, the whole picture
  // about 64 pixels across: averaged down to that size and drawn at that
  // colour on black, the tree must still show as a tree: its body visible
  // (a dark green body came to 9 levels there and vanished), its snowy edges
  // above the body.
  const Picture p = paintPicture("ELO4KA.BMP", 512, 512);
  const int side = 64, box = 512 / side;
  const double colour[3] = {32 / 255.0, 32 / 255.0, 64 / 255.0};
  std::vector<double> levels;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double sum = 0;
      for (int dy = 0; dy < box; ++dy)
        for (int dx = 0; dx < box; ++dx)
          for (int c = 0; c < 3; ++c) sum += at(p, x * box + dx, y * box + dy, c) * colour[c];
      const double level = sum / (box * box * 3);
      if (level > 1) levels.push_back(level);  // the tree, not the black around it
    }
  ASSERT_GT(levels.size(), static_cast<size_t>(side * side / 10)) << "hardly any tree";
  std::sort(levels.begin(), levels.end());
  const double body = levels[levels.size() / 2], edges = levels[levels.size() * 9 / 10];
  EXPECT_GE(body, 12.0) << "the body vanishes on black";
  EXPECT_GE(edges, 24.0) << "the snow fades at the scenes' colour";
  EXPECT_GE(edges, 1.5 * body) << "the edges do not stand out from the body";
}

TEST(PictureArt, KeyedRiggingHasKeyPixelsAndRigging) {
  const Picture p = paintPicture("SHIP2.BMP", 128, 128);
  int key = 0;
  for (int i = 0; i < 128 * 128; ++i)
    if (p.rgb[i * 3] == 0 && p.rgb[i * 3 + 1] == 0 && p.rgb[i * 3 + 2] == 0) ++key;
  EXPECT_GT(key, 128 * 128 / 10) << "too few holes for the colour key";
  EXPECT_LT(key, 128 * 128 * 9 / 10) << "too little sail and rope";
}

TEST(PictureArt, TinselAveragesMidGreyAndEndsMidGrey) {
  const Picture p = paintPicture("POLOSKA.BMP", 1024, 32);
  double sum = 0;
  for (uint8_t v : p.rgb) sum += v;
  EXPECT_NEAR(sum / static_cast<double>(p.rgb.size()), 128.0, 8.0);
  for (int x = 0; x < 1024; x += 37)
    for (int y : {0, 31}) EXPECT_NEAR(at(p, x, y, 1), 128, 12) << "edge row " << y << " column " << x;
  // The canopy's firs show through the band: its middle is an even grey
  // (strands and glitter across it hid the trees), and bright lines near
  // both edges draw the ribbon.
  int middleLow = 255, middleHigh = 0;
  for (int y = 8; y < 24; ++y)
    for (int x = 0; x < 1024; ++x) {
      middleLow = std::min(middleLow, at(p, x, y, 1));
      middleHigh = std::max(middleHigh, at(p, x, y, 1));
    }
  EXPECT_LE(middleHigh - middleLow, 24) << "the middle of the band is not even";
  for (int rows : {0, 1}) {
    double edgeRow = 0;
    for (int y = rows * 26; y < rows * 26 + 6; ++y) {
      double row = 0;
      for (int x = 0; x < 1024; ++x) row += at(p, x, y, 1) / 1024.0;
      edgeRow = std::max(edgeRow, row);
    }
    EXPECT_GE(edgeRow, 200) << (rows == 0 ? "top" : "bottom") << " edge line missing";
  }
}

TEST(PictureArt, CaptionsStayInTheRowsThatAreDrawn) {
  // The first caption is drawn from rows 0 to 104, the second from 24 to 128.
  struct Case {
    const char *name;
    int firstBlank, lastBlank;
  };
  for (const Case &c : {Case{"TEXTL1.BMP", 105, 127}, Case{"TEXTL2.BMP", 0, 23}}) {
    const Picture p = paintPicture(c.name, 512, 128);
    int blankBrightest = 0, textPixels = 0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 512; ++x) {
        if (y >= c.firstBlank && y <= c.lastBlank)
          blankBrightest = std::max(blankBrightest, at(p, x, y, 1));
        else if (at(p, x, y, 1) > 128)
          ++textPixels;
      }
    EXPECT_EQ(blankBrightest, 0) << c.name;
    EXPECT_GT(textPixels, 1500) << c.name << ": no lettering";
  }
}

TEST(PictureArt, TitleHalvesJoinIntoOnePicture) {
  const Picture left = paintPicture("LOADING1.BMP", 512, 512);
  const Picture right = paintPicture("LOADING2.BMP", 512, 512);
  double seam = 0, inside = 0;
  for (int y = 0; y < 512; ++y)
    for (int c = 0; c < 3; ++c) {
      seam += std::abs(at(left, 511, y, c) - at(right, 0, y, c));
      inside += std::abs(at(left, 510, y, c) - at(left, 511, y, c)) +
                std::abs(at(right, 0, y, c) - at(right, 1, y, c));
    }
  EXPECT_LE(seam, inside / 2 * 1.5) << "a jump where the two halves meet";
}

TEST(PictureArt, EveryPainterGivesItsSizeWithDetail) {
  // One of each painter at its size in the pack (the series at one member);
  // painting twice is compared byte for byte by the repainted pack test.
  const std::pair<const char *, std::pair<int, int>> pictures[] = {
      {"YELLOW.BMP", {512, 512}},   {"SNEJ08.BMP", {256, 256}},  {"SPARKS.BMP", {512, 512}},
      {"CAUST31.BMP", {64, 64}},    {"SNOW08.BMP", {64, 64}},    {"FURTEX.BMP", {64, 64}},
      {"ELO4KA.BMP", {512, 512}},   {"NEBO.BMP", {512, 512}},    {"METALL.BMP", {256, 256}},
      {"SHAR.BMP", {128, 128}},     {"STAR.BMP", {128, 128}},    {"POLOSKA.BMP", {1024, 32}},
      {"EJIK.BMP", {256, 256}},     {"FOREST.BMP", {512, 512}},  {"SN04.BMP", {256, 256}},
      {"PROV.BMP", {128, 128}},     {"EDGES.BMP", {512, 512}},   {"SHIP.BMP", {512, 512}},
      {"SHIP2.BMP", {128, 128}},    {"TUMAN.BMP", {64, 64}},     {"RIBA.BMP", {256, 256}},
      {"NOISE-3D.BMP", {512, 512}}, {"BLOCK.BMP", {256, 256}},   {"ETITLE.BMP", {512, 512}},
      {"END.BMP", {256, 256}},      {"BUK.BMP", {256, 256}},     {"KADR4.BMP", {64, 64}},
      {"BUMP.BMP", {512, 512}},     {"BUMPMAP.BMP", {512, 512}}, {"EL0117.VKL", {512, 512}},
      {"V.BMP", {512, 512}},        {"TEXTL2.BMP", {512, 128}}};
  for (const auto &[name, size] : pictures) {
    const Picture p = paintPicture(name, size.first, size.second);
    ASSERT_EQ(p.width, size.first) << name;
    ASSERT_EQ(p.height, size.second) << name;
    ASSERT_EQ(p.rgb.size(), static_cast<size_t>(size.first) * size.second * 3) << name;
    const auto [low, high] = std::minmax_element(p.rgb.begin(), p.rgb.end());
    EXPECT_GT(*high - *low, 60) << name << " is nearly flat";
  }
  EXPECT_EQ(paintPicture("NOSUCH.BMP", 64, 64).width, 0);
}

}  // namespace
