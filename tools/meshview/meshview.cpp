// meshview MESH OUT.png [MESHES.pack [TEXTURES.pack]]: a turntable picture of
// one mesh (four views on one 800 x 600 sheet), drawn offscreen with the
// show's loader and drawMesh, lit by shader program 0 as the ship scene lights
// it when shaders/ is in the working directory. Pack files given here stand in
// for the embedded packs.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/show_session.h"
#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "render/gfx.h"
#include "render/mesh_draw.h"
#include "render/shaders.h"

namespace {

// Pack files are refused above this size before they are read.
constexpr size_t kMaxPackBytes = 256u << 20;

// Reads a pack file to stand in for resource `id`; false after one line.
bool overridePack(const char *path, std::vector<uint8_t> &bytes, int id) {
  std::string error;
  if (!readFileBounded(path, kMaxPackBytes, bytes, error)) {
    std::fprintf(stderr, "meshview: %s\n", error.c_str());
    return false;
  }
  setResourceOverride(id, bytes.data(), bytes.size());
  return true;
}

// One view: the camera circles the mesh at `yaw` degrees about y, `pitch`
// above the horizon, far enough to see the whole bounding sphere.
void drawView(int index, int tile, float yaw, float pitch) {
  const Mesh &mesh = meshTable.meshes[index];
  const float *b = mesh.bounds;
  const float cx = (b[0] + b[1]) / 2, cy = (b[2] + b[3]) / 2, cz = (b[4] + b[5]) / 2;
  const float radius = 0.5f * std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) +
                                        (b[5] - b[4]) * (b[5] - b[4]));
  const float distance = radius / std::sin(17.0f * 3.14159265f / 180.0f);
  const float ay = yaw * 3.14159265f / 180.0f, ap = pitch * 3.14159265f / 180.0f;
  const float ex = cx + distance * std::cos(ap) * std::cos(ay), ey = cy + distance * std::sin(ap),
              ez = cz + distance * std::cos(ap) * std::sin(ay);

  gfx::viewport({(tile % 2) * 400, (1 - tile / 2) * 300, 400, 300});
  gfx::matrixMode(gfx::MatrixStack::Projection);
  gfx::loadIdentity();
  gfx::perspective(36, 400.0 / 300.0, distance * 0.05, distance * 3);
  gfx::matrixMode(gfx::MatrixStack::Modelview);
  gfx::loadIdentity();
  gfx::lookAt(ex, ey, ez, cx, cy, cz, 0, 1, 0);
  useShaderProgram(0);
  setUniformVec4(0, "eyePos", Vector4{ex, ey, ez, 1});
  setUniformVec4(0, "lightPos", Vector4{ex + radius, ey + 2 * radius, ez + radius, 1});
  gfx::colour(255, 255, 255);
  drawMesh(index, 0, 0, 0, 0, 0, 0, 1);
  useFixedFunction();
}

// Edits (insert, delete, change) from a to b, letters compared in upper case.
size_t editDistance(const std::string &a, const std::string &b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = std::toupper(static_cast<unsigned char>(a[i - 1])) ==
                        std::toupper(static_cast<unsigned char>(b[j - 1]));
      const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

// "no mesh named X; the nearest names: A, B, C": names are upper case and
// exact, so the nearest few by spelling show what was meant.
std::string noSuchMesh(const std::string &wanted) {
  std::vector<std::pair<size_t, std::string>> names;
  for (int i = 0; i < meshTable.meshCount; ++i)
    names.emplace_back(editDistance(wanted, meshTable.meshes[i].meshName), meshTable.meshes[i].meshName);
  std::sort(names.begin(), names.end());
  std::string text = "no mesh named \"" + wanted + "\" (names are exact, in upper case)";
  for (size_t i = 0; i < names.size() && i < 3; ++i) text += (i ? ", " : "; the nearest: ") + names[i].second;
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  const char *usage = "usage: meshview MESH OUT.png [MESHES.pack [TEXTURES.pack]]\n";
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(usage, stdout);
    return finishStandardOutput("meshview") ? 0 : 1;
  }
  if (argc < 3 || argc > 5) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::string error;
  if (!checkOutputName(argv[2], error)) {
    std::fprintf(stderr, "meshview: %s\n%s", error.c_str(), usage);
    return 2;
  }
  static std::vector<uint8_t> meshes, textures;  // outlive the loader's reads
  if (argc >= 4 && !overridePack(argv[3], meshes, kMeshPackResource)) return 1;
  if (argc >= 5 && !overridePack(argv[4], textures, kTexturePackResource)) return 1;
  ShowDescription show;
  show.tellShaderProblem = false;  // without shaders the views are unlit, nothing more
  if (!openShow(show, error)) {
    std::fprintf(stderr, "meshview: %s\n", error.c_str());
    closeShow();
    return 1;
  }
  const int index = findMesh(argv[1]);
  if (index < 0) {
    std::fprintf(stderr, "meshview: %s\n", noSuchMesh(argv[1]).c_str());
    closeShow();
    return 1;
  }
  gfx::clearColour(0.12f, 0.14f, 0.24f, 1);
  gfx::clear(true, true);
  gfx::enable(gfx::Capability::DepthTest);
  gfx::depthMask(true);
  const float views[4][2] = {{0, 15}, {60, 25}, {180, 15}, {320, 55}};
  for (int tile = 0; tile < 4; ++tile) drawView(index, tile, views[tile][0], views[tile][1]);
  gfx::finish();

  std::vector<uint8_t> pixels(800 * 600 * 4), topDown(pixels.size());
  gfx::readPixels({0, 0, 800, 600}, pixels.data());
  for (int y = 0; y < 600; ++y)
    std::copy_n(&pixels[static_cast<size_t>(599 - y) * 800 * 4], 800 * 4,
                &topDown[static_cast<size_t>(y) * 800 * 4]);
  const bool written = writePng(argv[2], 800, 600, topDown.data(), error);
  closeShow();
  if (!written) {
    std::fprintf(stderr, "meshview: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d triangles, %d vertices, %d materials\n", argv[1], meshTable.meshes[index].faceCount,
              meshTable.meshes[index].vertexCount, meshTable.meshes[index].materialCount);
  return finishStandardOutput("meshview") ? 0 : 1;
}
