// packbuilder OUTDIR: paints every picture and mesh and writes the texture
// pack (textures.pack, resource 778) and the mesh pack (meshes.pack, resource
// 777) into OUTDIR, and beside them the readout's font atlas (readout.font).
// The same bytes on every run.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/art/font_atlas.h"
#include "tools/packbuilder/pack_directory.h"

namespace {

// Writes through a temporary file so an interrupted build leaves no half pack.
bool writeFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void showProgress(int done, int total) {
  if (done % 25 == 0 || done == total) std::fprintf(stderr, "packbuilder: %d of %d pictures\n", done, total);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: packbuilder OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    const std::vector<uint8_t> meshes = writeMeshPack(buildMeshEntries());
    const std::vector<uint8_t> textures = writeTexturePack(buildTextureEntries(showProgress));
    if (!writeFile(dir + "/meshes.pack", meshes) || !writeFile(dir + "/textures.pack", textures) ||
        !writeFile(dir + "/readout.font", buildReadoutFontAtlas())) {
      std::fprintf(stderr, "packbuilder: cannot write the packs into %s\n", dir.c_str());
      return 1;
    }
    std::fprintf(stderr, "packbuilder: textures.pack %zu bytes, meshes.pack %zu bytes\n", textures.size(),
                 meshes.size());
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "packbuilder: %s\n", failure.what());
    return 1;
  }
  return 0;
}
