// paintPicture: the texture file name to its painter.
#include "tools/art/picture_art.h"

#include <cstdlib>
#include <cstring>

namespace {

// The number after `prefix` in names like "CAUST07.BMP"; -1 when the name
// does not start with the prefix followed by digits.
int seriesNumber(const std::string &name, const char *prefix) {
  const size_t length = std::strlen(prefix);
  if (name.compare(0, length, prefix) != 0 || name.size() <= length) return -1;
  // Advances over the digits; in "CAUST07.BMP" it goes from 5 to 7, the index of the dot.
  size_t end = length;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
  // A name that ends right after its digits also gives -1, because indexing a std::string at its
  // size yields the null character. What follows the dot is not checked.
  if (end == length || name[end] != '.') return -1;
  // Leading zeros are still read as decimal, so "EL0117.BMP" gives 117.
  return std::atoi(name.c_str() + length);
}

}  // namespace

Picture paintPicture(const std::string &name, int width, int height) {
  struct Plain {
    const char *name;
    Picture (*paint)(int, int);
  };
  static const Plain plain[] = {
      {"YELLOW.BMP", paintYellowLight}, {"SPARKS.BMP", paintSparks},   {"FURTEX.BMP", paintFurFlake},
      {"ELO4KA.BMP", paintFirSprite},   {"NEBO.BMP", paintNightSky},   {"METALL.BMP", paintMetal},
      {"SHAR.BMP", paintGlassBauble},   {"STAR.BMP", paintStar},       {"POLOSKA.BMP", paintStripe},
      {"EJIK.BMP", paintHedgehog},      {"FOREST.BMP", paintForest},   {"PROV.BMP", paintWireFence},
      {"EDGES.BMP", paintEdges},        {"SHIP.BMP", paintShipHull},   {"SHIP2.BMP", paintShipRigging},
      {"TUMAN.BMP", paintFog},          {"RIBA.BMP", paintFishScales}, {"NOISE-3D.BMP", paintNoise},
      {"BLOCK.BMP", paintIceBlocks},    {"ETITLE.BMP", paintEndTitle}, {"END.BMP", paintEndPicture},
      {"BUK.BMP", paintBeechWood},      {"BUMP.BMP", paintBumpColour}, {"BUMPMAP.BMP", paintBumpHeight},
      {"V.BMP", paintEmblem},
  };
  // Whole names must match exactly, including case and extension.
  for (const Plain &p : plain)
    if (name == p.name) return p.paint(width, height);

  struct Series {
    const char *prefix;
    Picture (*paint)(int, int, int);
  };
  // The order of the rows is free although "SN" also begins "SNEJ" and "SNOW": a digit must follow
  // the prefix, so "SNOW03.BMP" fails "SN" at its O.
  static const Series series[] = {
      {"SNEJ", paintSnowflakeTurning}, {"SNOW", paintSmallFlake}, {"SN", paintBigFlake},
      {"CAUST", paintCaustic},         {"EL", paintDecoratedFir}, {"KADR", paintFilmFrame},
      {"LOADING", paintLoadingHalf},   {"TEXTL", paintTextLine},
  };
  for (const Series &s : series) {
    int number = seriesNumber(name, s.prefix);
    // Zero is a valid number, as in "CAUST00.BMP". No upper limit is applied here, so "KADR9.BMP"
    // reaches paintFilmFrame as 9 and gets its last branch, the flake.
    if (number >= 0) return s.paint(number, width, height);
  }
  return Picture{};
}
