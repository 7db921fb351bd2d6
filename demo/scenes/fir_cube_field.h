// The fir cube field's shared geometry: the unit cube (-1..1 on each axis)
// with the whole texture on every face, and its outline.
#pragma once

// One quads batch of the six faces, texture coordinates before each vertex.
void drawTexturedCube();
// One lines batch of twelve segments: the four edges parallel to y once and
// the four parallel to z twice (so those come out twice as bright when added);
// the edges parallel to x are not drawn.
void drawCubeEdges();
