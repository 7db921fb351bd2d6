// font_atlas.h — the readout's font: a monospaced ASCII font rendered at build
// time into one coverage picture and embedded in the executable beside the
// packs. Header-only (the build tool writes what the program reads); no
// dependencies beyond the standard library.
//
// Layout, little-endian: "VFNT"; then seven 16-bit values: cell width, cell
// height, first character, glyph count, columns, texture width, texture height
// (powers of two); then texture width × height coverage bytes, top row first.
// Glyph g (character first + g) fills the cell at column g % columns and row
// g / columns; every glyph advances one cell width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FontAtlas {
  int cellWidth = 0;
  int cellHeight = 0;
  int firstChar = 0;
  int glyphCount = 0;
  int columns = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  const uint8_t *coverage = nullptr;  // points into the bytes it was read from
};

inline constexpr size_t kFontAtlasHeaderSize = 4 + 7 * 2;

// False when the bytes are not a whole, consistent atlas.
inline bool readFontAtlas(const uint8_t *bytes, size_t size, FontAtlas &atlas) {
  if (!bytes || size < kFontAtlasHeaderSize || bytes[0] != 'V' || bytes[1] != 'F' || bytes[2] != 'N' ||
      bytes[3] != 'T')
    return false;
  int v[7];
  for (int i = 0; i < 7; ++i) v[i] = bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8;
  FontAtlas a;
  a.cellWidth = v[0];
  a.cellHeight = v[1];
  a.firstChar = v[2];
  a.glyphCount = v[3];
  a.columns = v[4];
  a.textureWidth = v[5];
  a.textureHeight = v[6];
  if (a.cellWidth == 0 || a.cellHeight == 0 || a.glyphCount == 0 || a.columns == 0) return false;
  const int rows = (a.glyphCount + a.columns - 1) / a.columns;
  if (a.columns * a.cellWidth > a.textureWidth || rows * a.cellHeight > a.textureHeight) return false;
  if (size - kFontAtlasHeaderSize !=
      static_cast<size_t>(a.textureWidth) * static_cast<size_t>(a.textureHeight))
    return false;
  a.coverage = bytes + kFontAtlasHeaderSize;
  atlas = a;
  return true;
}

// The header of `atlas` (its coverage follows it in the file).
inline std::vector<uint8_t> fontAtlasHeader(const FontAtlas &atlas) {
  std::vector<uint8_t> out = {'V', 'F', 'N', 'T'};
  for (int v : {atlas.cellWidth, atlas.cellHeight, atlas.firstChar, atlas.glyphCount, atlas.columns,
                atlas.textureWidth, atlas.textureHeight}) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}
