// Vertex batches: one primitive of many vertices, sent either vertex by vertex
// (immediate mode) or from a client-side array with one glDrawArrays. Both
// send the same floats in the same order, so they draw the same pixels; the
// array saves the driver a call per attribute.
//
//   beginVertexBatch(GL_QUADS, 2);       // texture coordinates for units 0 and 1
//   batchTexCoord(0, s, t0);
//   batchTexCoord(1, s, t1);
//   batchVertex(x, y, z);                // takes the coordinates given before it
//   ...
//   endVertexBatch();
//
// A batch leaves the current texture coordinates and normal at its last
// vertex's, as immediate mode does. Needs a current GL context with multitexture (GLEW).
#pragma once

#include "platform/gl.h"

// Whether batches are sent from arrays (true) or vertex by vertex.
extern bool vertexArraysOn;

// units: how many texture units (1 or 2) take coordinates; normals: whether
// the vertices carry normals.
void beginVertexBatch(GLenum mode, int units, bool normals = false);
void batchTexCoord(int unit, float s, float t);
void batchNormal(float x, float y, float z);
void batchVertex(float x, float y, float z);
void endVertexBatch();
