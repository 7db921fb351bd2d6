// The readout: a few lines of text in a dark box at the top left of the
// picture, drawn over a finished frame with the font atlas embedded beside
// the packs. It leaves every piece of GL state as it found it, so the frames
// that follow are the same with or without it. Needs OpenGL and the atlas.
#pragma once

#include <string>
#include <vector>

// Room for this many lines; the box grows with the lines given.
constexpr int kReadoutMaxLines = 4;

// Draws up to kReadoutMaxLines lines in the current viewport, at a whole
// multiple of the atlas's size that suits the viewport's height. Characters
// outside printable ASCII show as '?'. Without a usable atlas nothing is drawn.
void drawReadout(const std::vector<std::string> &lines);
