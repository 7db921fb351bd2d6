// Billboards: the basis is built against the fixed z axis, not the camera's
// up vector, so a view looking exactly along z collapses the quads (the scenes
// that look along z pitch the camera a little to avoid that).
#include "render/billboards.h"

#include "assets/mesh_pack.h"
#include "render/gfx.h"
#include "render/render_context.h"

const BillboardBasis &billboardBasis() { return renderContext().billboards; }

void modelviewLookVector(Vector3 &out) {
  float m[16];
  gfx::currentMatrix(gfx::MatrixStack::Modelview, m);
  // Column-major: the third row is m[2], m[6], m[10].
  out = {m[2], m[6], m[10]};
}

void beginBillboards() {
  BillboardBasis &b = renderContext().billboards;
  modelviewLookVector(b.look);
  normalizeSafe(b.look);
  b.right = cross(b.look, {0, 0, 1});
  normalizeSafe(b.right);
  b.up = cross(b.look, b.right);
  normalizeSafe(b.up);
}

void drawBillboard(float x, float y, float z, float size) {
  const Vector3 &r = renderContext().billboards.right;
  const Vector3 &u = renderContext().billboards.up;
  gfx::begin(gfx::Primitive::Quads);
  gfx::texCoord(0, 0);
  gfx::vertex(x + size * r.x, y + size * r.y, z + size * r.z);
  gfx::texCoord(0, 1);
  gfx::vertex(x + size * u.x, y + size * u.y, z + size * u.z);
  gfx::texCoord(1, 1);
  gfx::vertex(x - size * r.x, y - size * r.y, z - size * r.z);
  gfx::texCoord(1, 0);
  gfx::vertex(x - size * u.x, y - size * u.y, z - size * u.z);
  gfx::end();
}
