// The camera and the projections.
#include "render/camera.h"

#include <cmath>

#include "render/gfx.h"
#include "render/render_context.h"

namespace {

Camera &camera() { return renderContext().camera; }

}  // namespace

const Camera &currentCamera() { return camera(); }

// Eye and target must differ, and upHint must not be parallel to the line between them, or the
// cross product is zero and the right axis has no direction. With eye (0,0,5), target at the
// origin and upHint (0,1,0), back becomes (0,0,1), right (1,0,0) and up (0,1,0).
void Camera::lookAt(Vector3 eye, Vector3 target, Vector3 upHint) {
  position = eye;
  back = eye - target;
  // The right axis comes from the unnormalised back axis.
  right = cross(upHint, back);
  normalize(back);
  normalize(right);
  // Needs no normalising: the cross product of two perpendicular unit vectors already has length
  // one.
  up = cross(back, right);
  loadViewMatrix();
}

void Camera::viewMatrix(float m[16]) const {
  // The axes form the rows of the rotation, which inverts the camera's orientation only while they
  // stay perpendicular and of unit length. The last column moves the eye to the origin: an eye at
  // (0,0,5) with back (0,0,1) gives a z translation of -5.
  const float values[16] = {right.x,
                            up.x,
                            back.x,
                            0,
                            right.y,
                            up.y,
                            back.y,
                            0,
                            right.z,
                            up.z,
                            back.z,
                            0,
                            -dot(position, right),
                            -dot(position, up),
                            -dot(position, back),
                            1};
  for (int i = 0; i < 16; ++i) m[i] = values[i];
}

void Camera::loadViewMatrix() const {
  float m[16];
  viewMatrix(m);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::loadMatrix(m);
}

void setCamera(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
               float upY, float upZ) {
  camera().lookAt({eyeX, eyeY, eyeZ}, {targetX, targetY, targetZ}, {upX, upY, upZ});
}

namespace {

// Turns axis `a` towards axis `b` by `angle` degrees: a = c·a − s·b, b = s·a + c·b,
// both from the values before the turn. The axes are not re-normalised.
void turnAxes(Vector3 &a, Vector3 &b, float angle) {
  double radians = angle * kDegToRad;
  float c = static_cast<float>(std::cos(radians));
  float s = static_cast<float>(std::sin(radians));
  // Keeps the old a, since b is computed after a is overwritten. At 90 degrees a becomes the old b
  // negated and b the old a.
  Vector3 t = a;
  a = {c * t.x - s * b.x, c * t.y - s * b.y, c * t.z - s * b.z};
  b = {s * t.x + c * b.x, s * t.y + c * b.y, s * t.z + c * b.z};
  // Replaces the whole modelview matrix, so turn the camera before applying model transforms.
  camera().loadViewMatrix();
}

}  // namespace

void rollCamera(float angle) { turnAxes(camera().right, camera().up, angle); }
void pitchCamera(float angle) { turnAxes(camera().back, camera().up, angle); }
void yawCamera(float angle) { turnAxes(camera().back, camera().right, angle); }

void setOrthoScreen() {
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  gfx::ortho2D(-1, 1, -1, 1);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
}

void setPerspective(float extraFov, int width, int height) {
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  // An extraFov of 0 gives 45 degrees. Dividing as doubles keeps the fraction: 800 by 600 gives
  // 1.333, not 1.
  gfx::perspective(static_cast<double>(extraFov) + 45.0,
                   static_cast<float>(static_cast<double>(width) / static_cast<double>(height)),
                   static_cast<double>(0.1f), 10.0);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
}
