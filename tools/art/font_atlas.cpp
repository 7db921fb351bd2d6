// The readout's font atlas: DejaVu Sans Mono at 14 pixels, characters 32 to
// 126, sixteen cells a row.
#include "tools/art/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

#include "render/font_atlas.h"

namespace {

// Rasterises a fixed run of characters with FreeType into one 8-bit coverage image and returns it
// behind the header that fontAtlasHeader makes. The font's metrics set the cell size first, the
// cell size sets the texture size, and then each glyph is drawn into its own cell. A font that
// can't be loaded throws, while a single glyph that fails only leaves its cell empty.
constexpr const char *kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kPixelHeight = 14;
constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 127 - kFirstChar;
constexpr int kColumns = 16;

int powerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

std::vector<uint8_t> buildReadoutFontAtlas() {
  FT_Library library;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  FT_Face face;
  if (FT_New_Face(library, kFontPath, 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error(std::string("cannot load the font ") + kFontPath);
  }
  FT_Set_Pixel_Sizes(face, 0, kPixelHeight);
  // FreeType gives these metrics in 1/64 pixel, hence the shift by 6; the descender is negative
  // below the baseline, so it is negated to add to the height.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
  // A monospaced face: every advance is the same, rounded to whole pixels.
  FT_Load_Char(face, 'M', FT_LOAD_DEFAULT);
  FontAtlas atlas;
  // Adding 32, half a pixel in 1/64 units, rounds to the nearest pixel: 540 gives 572 >> 6 = 8.
  atlas.cellWidth = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  atlas.cellHeight = ascender + descender;
  atlas.firstChar = kFirstChar;
  atlas.glyphCount = kGlyphCount;
  atlas.columns = kColumns;
  atlas.textureWidth = powerOfTwoAtLeast(kColumns * atlas.cellWidth);
  // The division rounds up to whole rows: (95 + 15) / 16 = 6.
  atlas.textureHeight = powerOfTwoAtLeast((kGlyphCount + kColumns - 1) / kColumns * atlas.cellHeight);
  std::vector<uint8_t> coverage(static_cast<size_t>(atlas.textureWidth) * atlas.textureHeight, 0);
  for (int g = 0; g < kGlyphCount; ++g) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(kFirstChar + g), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const int cellX = g % kColumns * atlas.cellWidth, cellY = g / kColumns * atlas.cellHeight;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row)
      for (unsigned col = 0; col < slot->bitmap.width; ++col) {
        const int x = slot->bitmap_left + static_cast<int>(col);
        // bitmap_top counts upwards from the baseline, which lies `ascender` rows below the cell's
        // top.
        const int y = ascender - slot->bitmap_top + static_cast<int>(row);
        // Whatever reaches outside its cell is cut, so no glyph bleeds into another.
        if (x < 0 || y < 0 || x >= atlas.cellWidth || y >= atlas.cellHeight) continue;
        coverage[static_cast<size_t>(cellY + y) * atlas.textureWidth + cellX + x] =
            slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col];
      }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  std::vector<uint8_t> bytes = fontAtlasHeader(atlas);
  bytes.insert(bytes.end(), coverage.begin(), coverage.end());
  return bytes;
}
