// A scene that talks to OpenGL behind the drawing interface's back: every
// line below that does is reported, and none of the others. glBegin() in a
// comment is no call.
#include <GL/gl.h>
#include "render/gfx.h"

void planted(const TextureRegistryEntry &entry) {
  glBegin(GL_QUADS);
  gfx::begin(gfx::Primitive::Quads);
  GLuint name = entry.glName;
  gluPerspective(45, 1, 0.1, 10);
  bindTexture(entry.glName);  // glBindTexture(...) once stood here
}
