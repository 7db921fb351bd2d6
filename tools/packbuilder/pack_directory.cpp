// The contents of the two packs.
#include "tools/packbuilder/pack_directory.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/art/picture_art.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

// Turns fixed lists of names into pack entries filled with painted pictures and built meshes.
// Textures take two steps: a plan of names and sizes comes first, then each planned picture is
// painted, checked against its planned size, given its flags and stored as a bitmap or a
// compressed record. Meshes take a single pass over their names. List order becomes pack order,
// and failures are thrown, so a caller gets a full list or none.
std::string numbered(const char *prefix, int number, int digits, const char *suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d%s", prefix, digits, number, suffix);
  return text;
}

std::vector<std::string> causticFrameNames() {
  std::vector<std::string> names;
  // These must stay the same names as the CAUST textures planned in textureSpecs, 00 to 31,
  // because an animated entry refers to its frames by name.
  for (int i = 0; i < 32; ++i) names.push_back(numbered("CAUST", i, 2, ".BMP"));
  return names;
}

// Each compressed frame is about 32 KB.
constexpr size_t kCompressedFrameBytes = 32768;

}  // namespace

std::vector<TextureSpec> textureSpecs() {
  std::vector<TextureSpec> s;
  auto add = [&s](const std::string &name, int w, int h) { s.push_back(TextureSpec{name, w, h}); };
  add("LOADING1.BMP", 512, 512);
  add("LOADING2.BMP", 512, 512);
  add("YELLOW.BMP", 512, 512);
  for (int i = 1; i <= 8; ++i) add(numbered("SNEJ", i, 2, ".BMP"), 256, 256);
  add("SPARKS.BMP", 512, 512);
  for (int i = 0; i < 32; ++i) add(numbered("CAUST", i, 2, ".BMP"), 64, 64);
  for (int i = 1; i <= 8; ++i) add(numbered("SNOW", i, 2, ".BMP"), 64, 64);
  add("FURTEX.BMP", 64, 64);
  add("ELO4KA.BMP", 512, 512);
  add("NEBO.BMP", 512, 512);
  add("METALL.BMP", 256, 256);
  add("SHAR.BMP", 128, 128);
  add("STAR.BMP", 128, 128);
  add("POLOSKA.BMP", 1024, 32);
  add("EJIK.BMP", 256, 256);
  add("FOREST.BMP", 512, 512);
  for (int i = 1; i <= 4; ++i) add(numbered("SN", i, 2, ".BMP"), 256, 256);
  add("PROV.BMP", 128, 128);
  add("EDGES.BMP", 512, 512);
  add("SHIP.BMP", 512, 512);
  add("SHIP2.BMP", 128, 128);
  add("TUMAN.BMP", 64, 64);
  add("RIBA.BMP", 256, 256);
  add("NOISE-3D.BMP", 512, 512);
  add("BLOCK.BMP", 256, 256);
  add("ETITLE.BMP", 512, 512);
  add("END.BMP", 256, 256);
  add("BUK.BMP", 256, 256);
  for (int i = 1; i <= 4; ++i) add(numbered("KADR", i, 1, ".BMP"), 64, 64);
  add("BUMP.BMP", 512, 512);
  add("BUMPMAP.BMP", 512, 512);
  // Steps of 3 from 0 to 117 give 40 names, EL0000.VKL to EL0117.VKL. No other planned name ends
  // in L, the letter buildTextureEntries tests to choose compression.
  for (int i = 0; i <= 117; i += 3) add(numbered("EL", i, 4, ".VKL"), 512, 512);
  add("V.BMP", 512, 512);
  add("TEXTL1.BMP", 512, 128);
  add("TEXTL2.BMP", 512, 128);
  return s;
}

std::vector<TextureEntry> buildTextureEntries(void (*progress)(int done, int total)) {
  const std::vector<TextureSpec> specs = textureSpecs();
  std::vector<TextureEntry> entries;
  for (const TextureSpec &planned : specs) {
    TextureEntry e;
    e.name = planned.name;
    if (planned.name == "METALL.BMP" || planned.name == "RIBA.BMP") {
      e.frameNames = causticFrameNames();
      e.framePeriod = 40;
      e.frameCombine = 1;
    }
    if (planned.name == "SHAR.BMP") {
      e.constantAlphaFlag = 1;
      e.alphaValue = 128;
    }
    if (planned.name == "EDGES.BMP") e.inverseLuminanceFlag = 1;
    // The key colour keeps its default of 0, 0, 0, so black is the key.
    if (planned.name == "SHIP2.BMP") e.colourKeyFlag = 1;

    Picture picture = paintPicture(planned.name, planned.width, planned.height);
    // A picture of any size but the planned one counts as missing, so a name in the plan that the
    // painter does not handle at that size stops the build.
    if (picture.width != planned.width || picture.height != planned.height)
      throw std::runtime_error("no picture for \"" + planned.name + "\"");
    if (planned.name.back() == 'L') {
      // The stream's first row becomes the texture's first row (t = 0), the
      // bottom of the picture, as in a bitmap: hand the rows over bottom-up.
      std::vector<uint8_t> bottomUp(picture.rgb.size());
      // Rows are packed here without padding. At 512 x 512 a row is 1536 bytes, and output row 0
      // is copied from offset 511 * 1536 = 784896.
      const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
      for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.rgb[static_cast<size_t>(picture.height - 1 - y) * rowBytes], rowBytes,
                    &bottomUp[y * rowBytes]);
      EncodeOptions options;
      options.targetBytes = kCompressedFrameBytes;
      std::vector<uint8_t> stream = encodePicture(bottomUp.data(), picture.width, picture.height, options);
      // An empty stream signals failure. Throwing here ends the build before main has written
      // either pack.
      if (stream.empty()) throw std::runtime_error("the encoder refused \"" + planned.name + "\"");
      e.image = compressedRecord(stream, picture.width, picture.height);
    } else {
      e.image = bitmapFile(picture);
    }
    entries.push_back(std::move(e));
    // Called after the entry is stored, so the count runs from 1 to the total and the last call
    // has both equal.
    if (progress) progress(static_cast<int>(entries.size()), static_cast<int>(specs.size()));
  }
  return entries;
}

std::vector<MeshEntry> buildMeshEntries() {
  // The greeting run starts at "KYV"; entries 11 to 13 are the authors'
  // logos, the rest greeting words.
  const char *names[] = {"PROBA",   "ALPHA_M", "SNOWBALL", "FOREST", "FLOWERS", "SNOWSHIP", "PH00",
                         "PH01",    "PH02",    "KYV",      "FROST",  "LOGO1",   "LOGO2",    "LOGOS",
                         "PINE",    "ICE",     "AURORA",   "DRIFT",  "CRYSTAL", "SLEIGH",   "LANTERN",
                         "GLACIER", "TUNDRA",  "EMBER",    "CANDLE", "COMET",   "WINTER"};
  std::vector<MeshEntry> entries;
  for (const char *name : names) {
    MeshEntry e;
    e.name = name;
    e.mesh = buildMesh(name);
    // Meshes not named here keep the MeshEntry defaults: cull flag 0, colour 255, 255, 255 and
    // centre modes 1, 1, 1.
    if (e.name == "PROBA") e.cullFlag = 1;
    if (e.name == "SNOWBALL") e.colour = {75, 75, 150};
    entries.push_back(std::move(e));
  }
  return entries;
}
