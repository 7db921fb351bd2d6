// Vertex batches: the array is kept between batches, so after the first frame
// filling it allocates nothing. Needs GLEW's multitexture entry points.
#include "platform/vertex_batch.h"

#include <vector>

bool vertexArraysOn = true;

namespace {

struct BatchState {
  GLenum mode = GL_QUADS;
  int units = 1;
  bool normals = false;
  // The attributes for the next vertex.
  float texCoords[2][2] = {};
  float normal[3] = {};
  // Per vertex: x, y, z, the normal when there are normals, s and t per unit.
  std::vector<float> vertices;
};

BatchState batch;

}  // namespace

void beginVertexBatch(GLenum mode, int units, bool normals) {
  batch.mode = mode;
  batch.units = units;
  batch.normals = normals;
  batch.vertices.clear();
  if (!vertexArraysOn) glBegin(mode);
}

void batchTexCoord(int unit, float s, float t) {
  if (!vertexArraysOn) {
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, s, t);
    return;
  }
  batch.texCoords[unit][0] = s;
  batch.texCoords[unit][1] = t;
}

void batchNormal(float x, float y, float z) {
  if (!vertexArraysOn) {
    glNormal3f(x, y, z);
    return;
  }
  batch.normal[0] = x;
  batch.normal[1] = y;
  batch.normal[2] = z;
}

void batchVertex(float x, float y, float z) {
  if (!vertexArraysOn) {
    glVertex3f(x, y, z);
    return;
  }
  batch.vertices.insert(batch.vertices.end(), {x, y, z});
  if (batch.normals) batch.vertices.insert(batch.vertices.end(), batch.normal, batch.normal + 3);
  for (int unit = 0; unit < batch.units; ++unit)
    batch.vertices.insert(batch.vertices.end(), {batch.texCoords[unit][0], batch.texCoords[unit][1]});
}

void endVertexBatch() {
  if (!vertexArraysOn) {
    glEnd();
    return;
  }
  const int texCoordsAt = batch.normals ? 6 : 3;
  const int stride = texCoordsAt + 2 * batch.units;
  const GLsizei count = static_cast<GLsizei>(batch.vertices.size() / stride);
  if (count == 0) return;
  const GLsizei bytes = stride * static_cast<GLsizei>(sizeof(float));
  const float *data = batch.vertices.data();
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, bytes, data);
  if (batch.normals) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, bytes, data + 3);
  }
  for (int unit = 0; unit < batch.units; ++unit) {
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, bytes, data + texCoordsAt + 2 * unit);
  }
  glDrawArrays(batch.mode, 0, count);
  for (int unit = batch.units - 1; unit >= 0; --unit) {
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Immediate mode leaves the last vertex's coordinates current.
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, batch.texCoords[unit][0], batch.texCoords[unit][1]);
  }
  if (batch.normals) {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3fv(batch.normal);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}
