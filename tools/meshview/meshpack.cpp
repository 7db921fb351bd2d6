// meshpack OUT.pack: writes the mesh pack (the 27 meshes of the pack
// directory, built by the art code) without painting the pictures.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/safe_file.h"
#include "tools/packbuilder/pack_directory.h"

int main(int argc, char **argv) {
  std::string error;
  if (argc != 2 || !checkOutputName(argv[1], error)) {
    if (!error.empty()) std::fprintf(stderr, "meshpack: %s\n", error.c_str());
    std::fprintf(stderr, "usage: meshpack OUT.pack\n");
    return 2;
  }
  try {
    const std::vector<uint8_t> bytes = writeMeshPack(buildMeshEntries());
    if (!writeFileSafely(argv[1], bytes, error)) {
      std::fprintf(stderr, "meshpack: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "meshpack: %zu bytes\n", bytes.size());
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "meshpack: %s\n", failure.what());
    return 1;
  }
  return 0;
}
