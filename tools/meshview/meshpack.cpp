// meshpack OUT.pack: writes the mesh pack (the 27 meshes of the pack
// directory, built by the art code) without painting the pictures.
#include <cstdio>
#include <exception>
#include <fstream>

#include "tools/packbuilder/pack_directory.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meshpack OUT.pack\n");
    return 2;
  }
  try {
    const std::vector<uint8_t> bytes = writeMeshPack(buildMeshEntries());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "meshpack: cannot write %s\n", argv[1]);
      return 1;
    }
    std::fprintf(stderr, "meshpack: %zu bytes\n", bytes.size());
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "meshpack: %s\n", failure.what());
    return 1;
  }
  return 0;
}
