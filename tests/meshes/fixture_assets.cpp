// The fixture packs of the mesh and scene tests.
#include "tests/meshes/fixture_assets.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "assets/asset_handles.h"
#include "assets/texture_registry.h"
#include "platform/gl.h"
#include "render/texture_binding.h"
#include "tools/shader_scrambler/scramble.h"

namespace fs = std::filesystem;

// Gives mesh and scene tests small, known assets in place of the real packs, and the GL helpers to
// draw and measure them. Shader sources are scrambled into a temporary folder that becomes the
// working directory, while textures and meshes are written straight into the global registry and
// mesh table, after which the asset handles are resolved again. Each setter replaces what the
// previous one left, and entering and leaving the shader folder must be paired.
const char *const shaderNames[10] = {
    "vertexshader.vsp", "fragmentshader.fsp", "clouds.vsp",     "clouds.fsp", "bump.vsp",
    "bump.fsp",         "watercolor.vsp",     "watercolor.fsp", "rim.vsp",    "rim.fsp"};

namespace {

// Holds one level only: entering twice without leaving would lose the folder to return to.
fs::path previousFolder;
fs::path scratchFolder;

}  // namespace

// A file that cannot be opened gives an empty string, not an error.
std::string shaderSource(const char *name) {
  std::ifstream in(fs::path(VORLANTH_SHADER_SOURCE_DIR) / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string scrambled(const std::string &plain) {
  std::string stored, error;
  EXPECT_TRUE(scrambleShaderText(plain, stored, error)) << error;
  return stored;
}

void enterScratchShaderFolder() {
  previousFolder = fs::current_path();
  // The process id keeps test processes running at the same time out of each other's folder.
  scratchFolder = fs::temp_directory_path() / ("vorlanth_shaders_" + std::to_string(getpid()));
  fs::remove_all(scratchFolder);
  fs::create_directories(scratchFolder / "shaders");
  for (const char *name : shaderNames) {
    std::ofstream out(scratchFolder / "shaders" / name, std::ios::binary);
    out << scrambled(shaderSource(name));
  }
  fs::current_path(scratchFolder);
}

void leaveScratchShaderFolder() {
  // Step out first, so that the working directory is not the folder being deleted.
  fs::current_path(previousFolder);
  fs::remove_all(scratchFolder);
}

void setFixtureTextures(const std::vector<FixtureTexture> &textures) {
  resetTextureRegistry();
  resetTextureBinding();
  for (const FixtureTexture &t : textures) {
    registerTexture(t.name.c_str(), 255, kTextureKindPlain);
    int index = findTexture(t.name.c_str());
    TexturePackEntry &record = texturePackEntry(index);
    // Fields other than width and height read as zero unless a test sets them through
    // fixtureRecord.
    std::memset(&record, 0, sizeof record);
    record.width = t.width;
    record.height = t.height;
    glBindTexture(GL_TEXTURE_2D, textureRegistry().entries[index].glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // One texel, sampled nearest, gives the same colour at every texture coordinate, whatever size
    // the record states.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  resolveAssetHandles();
}

TexturePackEntry &fixtureRecord(const char *name) { return texturePackEntry(findTexture(name)); }

void setFixtureMeshes(const std::vector<FixtureMesh> &meshes) {
  meshTable.meshCount = static_cast<int>(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    const FixtureMesh &f = meshes[i];
    Mesh &m = meshTable.meshes[i];
    std::strcpy(m.meshName, f.name.c_str());
    m.cullFlag = static_cast<int16_t>(f.cullFlag);
    // Corners are not shared between triangles, so 12 corners make 4 faces; the 16-bit count
    // limits a mesh to 32767 corners.
    m.vertexCount = static_cast<int16_t>(f.corners.size());
    m.faceCount = static_cast<int16_t>(f.corners.size() / 3);
    for (size_t v = 0; v < f.corners.size(); ++v) {
      m.positions[v] = Vector3(f.corners[v][0], f.corners[v][1], 0);
      m.normals[v] = Vector3(0, 0, 1);
      m.texCoords[v][0] = 0.5f;
      m.texCoords[v][1] = 0.5f;
    }
    // Faces count from 1 but vertices from 0: face 2 takes vertices 3, 4 and 5.
    for (int face = 1; face <= m.faceCount; ++face)
      for (int c = 0; c < 3; ++c) m.faces[face][c] = static_cast<uint16_t>((face - 1) * 3 + c);
    m.materialCount = static_cast<int32_t>(f.materials.size());
    std::memset(m.materialTextures, 0, sizeof m.materialTextures);
    for (size_t j = 0; j < f.materials.size(); ++j) {
      std::strcpy(m.materials[j + 1].name, f.materials[j].first.c_str());
      m.materials[j + 1].startFace = f.materials[j].second;
    }
    // Materials also count from 1, so with two of them this zeroes slot 3, clearing any start face
    // left by an earlier fixture.
    m.materials[f.materials.size() + 1].startFace = 0;
  }
  resolveMeshMaterials();
  resolveAssetHandles();
}

// Two counter-clockwise triangles for the left half, then two for the right, filling the screen
// under identity matrices.
std::vector<std::array<float, 2>> screenHalves() {
  return {{-1, -1}, {0, -1}, {0, 1}, {-1, -1}, {0, 1}, {-1, 1},
          {0, -1},  {1, -1}, {1, 1}, {0, -1},  {1, 1}, {0, 1}};
}

void resetDrawingState() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // Unit 1 is switched off first so that unit 0 is left active for the drawing that follows.
  glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor3ub(255, 255, 255);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<std::array<float, 3>> feedbackVertices(const std::function<void()> &draw) {
  static GLfloat buffer[1 << 16];
  glFeedbackBuffer(1 << 16, GL_3D, buffer);
  glRenderMode(GL_FEEDBACK);
  draw();
  // Returns the number of floats written, or a negative number if the buffer overflowed; the loop
  // then never runs and the result is empty.
  GLint used = glRenderMode(GL_RENDER);
  std::vector<std::array<float, 3>> vertices;
  for (GLint i = 0; i < used;) {
    GLint token = static_cast<GLint>(buffer[i++]);
    // A polygon record is the token, a corner count and three window coordinates per corner, so an
    // unclipped triangle takes 11 floats. Other record kinds have other lengths, so reading stops
    // at the first one.
    if (token != GL_POLYGON_TOKEN) break;
    GLint count = static_cast<GLint>(buffer[i++]);
    for (GLint k = 0; k < count; ++k, i += 3) vertices.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
  }
  return vertices;
}
