// Lettering for the pictures: a line of text rendered with FreeType into a
// coverage mask, sampled by the painters at any scale. Needs FreeType and the
// DejaVu fonts (Debian's fonts-dejavu-core) and the URW base fonts
// (fonts-urw-base35): a calligraphic script and a book face.
#pragma once

#include <string>
#include <vector>

struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<float> coverage;  // top row first, 0..1
  // Coverage at (x, y) in mask pixels, bilinear, 0 outside.
  float at(float x, float y) const;
};

enum class Typeface { SansBold, Serif, SerifBold, Script, Book, BookItalic, BookBold };

// Renders `text` with its glyphs `pixelHeight` pixels high (em size), with a
// margin of `margin` pixels on every side. Throws std::runtime_error when the
// font cannot be loaded.
TextMask renderText(const std::string &text, Typeface face, int pixelHeight, int margin);

// Coverage of `mask` placed with its centre at (cx, cy) in unit coordinates
// and `height` units tall (width by the mask's aspect, times `aspect`).
float textCoverage(const TextMask &mask, float u, float v, float cx, float cy, float height,
                   float aspect = 1.0f);
