// FreeType text masks.
#include "tools/art/text_art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const char *fontPath(Typeface face) {
  switch (face) {
    case Typeface::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case Typeface::Serif: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    case Typeface::SerifBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    case Typeface::Script: return "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf";
    case Typeface::Book: return "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf";
    case Typeface::BookItalic: return "/usr/share/fonts/opentype/urw-base35/P052-Italic.otf";
    case Typeface::BookBold: return "/usr/share/fonts/opentype/urw-base35/P052-Bold.otf";
  }
  return "";
}

}  // namespace

// Pixel centres sit at half coordinates, so at(0.5, 0.5) returns the first cell unblended, and
// at(1.25, 0.5) takes a quarter of column 0 and three quarters of column 1.
float TextMask::at(float x, float y) const {
  x -= 0.5f;
  y -= 0.5f;
  // Floor, not a plain cast: x = -0.3 must give column -1 with fx 0.7, so that the edge fades to
  // zero instead of being extrapolated.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto get = [this](int px, int py) {
    if (px < 0 || py < 0 || px >= width || py >= height) return 0.0f;
    return coverage[static_cast<size_t>(py) * width + px];
  };
  float top = get(x0, y0) * (1 - fx) + get(x0 + 1, y0) * fx;
  float bottom = get(x0, y0 + 1) * (1 - fx) + get(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TextMask renderText(const std::string &text, Typeface face, int pixelHeight, int margin) {
  FT_Library library;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  FT_Face ftFace;
  if (FT_New_Face(library, fontPath(face), 0, &ftFace)) {
    // Nothing releases the library automatically, so it must be closed before the throw.
    FT_Done_FreeType(library);
    throw std::runtime_error(std::string("cannot load the font ") + fontPath(face));
  }
  FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixelHeight));
  // FreeType metrics are in 1/64 pixel, hence the shift. The descender is negative below the
  // baseline, so -320 becomes 5 pixels.
  const int ascender = static_cast<int>(ftFace->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(-(ftFace->size->metrics.descender >> 6));

  // First pass measures, second draws.
  TextMask mask;
  for (int pass = 0; pass < 2; ++pass) {
    int penX = margin;
    for (unsigned char c : text) {
      // A character that fails to load is skipped without advancing the pen, in both passes alike,
      // so the measured width still fits.
      if (FT_Load_Char(ftFace, c, FT_LOAD_RENDER)) continue;
      FT_GlyphSlot g = ftFace->glyph;
      if (pass == 1) {
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
          for (unsigned col = 0; col < g->bitmap.width; ++col) {
            int x = penX + g->bitmap_left + static_cast<int>(col);
            // The baseline lies at margin + ascender: with margin 4, ascender 30 and bitmap_top
            // 22, the glyph's first row lands on row 12.
            int y = margin + ascender - g->bitmap_top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
            float value = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.0f;
            float &cell = mask.coverage[static_cast<size_t>(y) * mask.width + x];
            // Neighbouring glyph boxes can overlap, and the maximum keeps one glyph's empty pixels
            // from erasing another's ink.
            cell = std::max(cell, value);
          }
      }
      penX += static_cast<int>(g->advance.x >> 6);
    }
    if (pass == 0) {
      mask.width = penX + margin;
      mask.height = ascender + descender + 2 * margin;
      mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    }
  }
  FT_Done_Face(ftFace);
  FT_Done_FreeType(library);
  return mask;
}

float textCoverage(const TextMask &mask, float u, float v, float cx, float cy, float height, float aspect) {
  if (mask.height == 0) return 0;
  float scale = static_cast<float>(mask.height) / height;  // mask pixels per unit
  // Dividing by aspect widens the text: a 200 x 50 mask at height 0.5 and aspect 2 spans 4 units,
  // so u = cx + 2 maps to x = 200, the right edge.
  float x = (u - cx) * scale / aspect + static_cast<float>(mask.width) / 2;
  float y = (v - cy) * scale + static_cast<float>(mask.height) / 2;
  return mask.at(x, y);
}
