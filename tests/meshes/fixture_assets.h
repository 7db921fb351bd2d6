// Small stand-ins for the packs: solid-colour textures registered and
// uploaded under the show's names, and tiny meshes written straight into the
// mesh table, so the drawing can be checked pixel by pixel.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assets/mesh_pack.h"
#include "assets/texture_pack.h"

struct FixtureTexture {
  std::string name;
  std::array<unsigned char, 4> rgba;
  int width = 1, height = 1;  // the size the image rects take it to have
};

// Empties the registry and the binding cache, then registers, records and
// uploads every texture (a 1 x 1 picture of its colour) in order. Returns the
// pack record of each, for flags.
void setFixtureTextures(const std::vector<FixtureTexture> &textures);
TexturePackEntry &fixtureRecord(const char *name);

// A flat triangle list: every three positions (x, y) make one triangle at z = 0.
struct FixtureMesh {
  std::string name;
  std::vector<std::array<float, 2>> corners;
  // Material texture names and the triangle each starts at.
  std::vector<std::pair<std::string, int>> materials;
  int cullFlag = 0;
};
// Fills the mesh table with these meshes (index = position in the list) and
// resolves their material names.
void setFixtureMeshes(const std::vector<FixtureMesh> &meshes);

// Two triangles over the left half of the screen, then two over the right
// half, all turning counter-clockwise.
std::vector<std::array<float, 2>> screenHalves();

// Identity matrices, no depth test, no blending, unit 0 active, white, cleared.
void resetDrawingState();

// A scratch working directory holding shaders/ with the ten real sources,
// scrambled as the build does; the process works inside it until it leaves.
void enterScratchShaderFolder();
void leaveScratchShaderFolder();
// The plain text of a shader source, and the same scrambled.
std::string shaderSource(const char *name);
std::string scrambled(const std::string &plain);
extern const char *const shaderNames[10];

// The window positions of every vertex `draw` sends, read in feedback mode.
std::vector<std::array<float, 3>> feedbackVertices(const std::function<void()> &draw);
