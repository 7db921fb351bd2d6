// The one way into OpenGL: GLEW's header (it must come before any other GL
// header) and GLU.
#pragma once

#include <GL/glew.h>
#include <GL/glu.h>
