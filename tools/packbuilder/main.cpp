// packbuilder OUTDIR: paints every picture and mesh and writes the texture
// pack (textures.pack, resource 778) and the mesh pack (meshes.pack, resource
// 777) into OUTDIR, and beside them the readout's font atlas (readout.font).
// The same bytes on every run.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/safe_file.h"
#include "tools/art/font_atlas.h"
#include "tools/packbuilder/pack_directory.h"

namespace {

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
    // An interrupted or failed build leaves no half pack.
    std::string error;
    if (!writeFileSafely(dir + "/meshes.pack", meshes, error) ||
        !writeFileSafely(dir + "/textures.pack", textures, error) ||
        !writeFileSafely(dir + "/readout.font", buildReadoutFontAtlas(), error)) {
      std::fprintf(stderr, "packbuilder: %s\n", error.c_str());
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
