// Fuzz target for the mesh pack loader: any bytes as resource 777, loaded
// into the mesh table with normals, bounds and centring. The loader must
// load or refuse, never read outside the resource or the table.
#include <cstdint>
#include <string>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "assets/texture_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setResourceOverride(kMeshPackResource, data, size);
  resetTextureRegistry();
  std::string error;
  loadMeshPack(&error);
  return 0;
}
