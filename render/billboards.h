// Camera-facing sprites. beginBillboards reads the current modelview matrix
// once and derives two screen-facing axes; drawBillboard then emits one
// diamond-shaped quad per particle around a centre, in that modelview's
// coordinates. Translations and uniform scales applied after beginBillboards
// keep the quads facing the viewer; a new camera or model rotation needs a new
// beginBillboards. The basis is the render context's. Needs the drawing
// interface and the safe normalisation of the mesh code.
#pragma once

#include "math/vector3.h"

struct BillboardBasis {
  Vector3 look;   // towards the eye, in object coordinates
  Vector3 right;  // cross(look, z axis)
  Vector3 up;     // cross(look, right)
};
// Zero until the first beginBillboards.
const BillboardBasis &billboardBasis();

// The third row of the current modelview matrix.
void modelviewLookVector(Vector3 &out);
void beginBillboards();
// One quad with corners centre + size*right, + size*up, - size*right,
// - size*up. Sets no colour, texture, blending or depth state.
void drawBillboard(float x, float y, float z, float size);
