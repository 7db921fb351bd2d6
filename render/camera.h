// The camera (eye position and three unit axes), its look-at and rotations,
// and the two projections every scene chooses between. The camera is the
// render context's. Needs the drawing interface.
#pragma once

#include "math/vector3.h"

// Degrees to radians as the show has always used it (not the full-precision
// pi / 180).
constexpr double kDegToRad = 0.0174532925;

struct Camera {
  Vector3 position;
  Vector3 right;
  Vector3 up;
  Vector3 back;

  void lookAt(Vector3 eye, Vector3 target, Vector3 upHint);
  // Replaces the modelview matrix with the view matrix of the four fields.
  void loadViewMatrix() const;
  // The 16 floats of the view matrix, column-major.
  void viewMatrix(float m[16]) const;
};

const Camera &currentCamera();

void setCamera(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
               float upY, float upZ);
void rollCamera(float angle);
void pitchCamera(float angle);
void yawCamera(float angle);

void setOrthoScreen();
void setPerspective(float extraFov, int width, int height);
