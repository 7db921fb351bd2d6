// Camera-facing sprites. beginBillboards reads the current modelview matrix
// once and derives two screen-facing axes; drawBillboard then emits one
// diamond-shaped quad per particle around a centre, in that modelview's
// coordinates. Translations and uniform scales applied after beginBillboards
// keep the quads facing the viewer; a new camera or model rotation needs a new
// beginBillboards. Needs a GL context and the safe normalisation of the mesh
// code.
#pragma once

#include "math/vector3.h"

// The basis, zero until the first beginBillboards.
extern Vector3 billboardLook;   // towards the eye, in object coordinates
extern Vector3 billboardRight;  // cross(look, z axis)
extern Vector3 billboardUp;     // cross(look, right)

// The third row of the current modelview matrix.
void modelviewLookVector(Vector3 &out);
void beginBillboards();
// One GL_QUADS quad with corners centre + size*right, + size*up, - size*right,
// - size*up. Sets no colour, texture, blending or depth state.
void drawBillboard(float x, float y, float z, float size);
