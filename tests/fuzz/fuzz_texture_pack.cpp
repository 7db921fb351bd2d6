// Fuzz target for the texture pack loader: any bytes as resource 778, walked
// without GL (registration, image reads and conversions). The loader must
// load or refuse, never read outside the resource or its buffers.
#include <cstdint>
#include <string>

#include "assets/resource_stream.h"
#include "assets/texture_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  setResourceOverride(kTexturePackResource, data, size);
  resetTextureRegistry();
  std::string error;
  readTexturePack(nullptr, nullptr, &error);
  return 0;
}
