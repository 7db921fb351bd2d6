// The readout's font atlas, made with FreeType from DejaVu Sans Mono
// (fonts-dejavu-core): the printable ASCII characters in a grid of equal
// cells. Needs FreeType and render/font_atlas.h for the layout.
#pragma once

#include <cstdint>
#include <vector>

// The whole atlas file: header and coverage. The same bytes on every run.
// Throws std::runtime_error when the font cannot be loaded.
std::vector<uint8_t> buildReadoutFontAtlas();
