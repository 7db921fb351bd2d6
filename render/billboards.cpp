// Billboards: the basis is built against the fixed z axis, not the camera's
// up vector, so a view looking exactly along z collapses the quads (the scenes
// that look along z pitch the camera a little to avoid that).
#include "render/billboards.h"

#include "platform/gl.h"

#include "assets/mesh_pack.h"

Vector3 billboardLook;
Vector3 billboardRight;
Vector3 billboardUp;

void modelviewLookVector(Vector3 &out) {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Column-major: the third row is m[2], m[6], m[10].
  out = {m[2], m[6], m[10]};
}

void beginBillboards() {
  modelviewLookVector(billboardLook);
  normalizeSafe(billboardLook);
  billboardRight = cross(billboardLook, {0, 0, 1});
  normalizeSafe(billboardRight);
  billboardUp = cross(billboardLook, billboardRight);
  normalizeSafe(billboardUp);
}

void drawBillboard(float x, float y, float z, float size) {
  const Vector3 &r = billboardRight;
  const Vector3 &u = billboardUp;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(x + size * r.x, y + size * r.y, z + size * r.z);
  glTexCoord2f(0, 1);
  glVertex3f(x + size * u.x, y + size * u.y, z + size * u.z);
  glTexCoord2f(1, 1);
  glVertex3f(x - size * r.x, y - size * r.y, z - size * r.z);
  glTexCoord2f(1, 0);
  glVertex3f(x - size * u.x, y - size * u.y, z - size * u.z);
  glEnd();
}
