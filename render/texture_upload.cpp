// Uploads of the staging buffer, and the pack load that makes them.
#include "render/texture_upload.h"

#include "assets/texture_pack.h"
#include "assets/texture_registry.h"
#include "render/gfx.h"

namespace {

struct PackLoad {
  void (*loadingPicture)() = nullptr;
};
// Carries the caller's callback to showLoadingBeforeEntry, which receives only an entry number;
// the pointer stays set after the load.
PackLoad packLoad;

// Describes whatever the shared staging buffer holds at the call, so the image must be decoded
// there first.
void upload(uint32_t name, bool mipmap, gfx::PixelFormat format) {
  gfx::TextureImage image;
  image.width = pixelBuffer().width;
  image.height = pixelBuffer().height;
  image.format = format;
  image.pixels = pixelBuffer().bytes;
  image.mipmaps = mipmap;
  gfx::uploadTexture(name, image);
}

// The loading picture comes after entries 0 and 1 are uploaded (it is drawn
// from them).
void showLoadingBeforeEntry(int entry) {
  if (entry == 2 && packLoad.loadingPicture) packLoad.loadingPicture();
}

// `entry` selects the pack record with the mipmap flag, `index` the registry texture name; don't
// interchange them. Layouts other than Rgba and Bgr go up as red-green-blue.
void uploadImage(int entry, int index, PixelLayout layout) {
  const uint32_t name = textureRegistry().entries[index].glName;
  const bool mipmap = texturePackEntry(entry).mipmapFlag != 0;
  if (layout == PixelLayout::Rgba)
    uploadWithAlpha(name, mipmap);
  else if (layout == PixelLayout::Bgr)
    uploadOpaqueSwapped(name, mipmap);
  else
    uploadOpaque(name, mipmap);
}

}  // namespace

bool loadTexturePack(void (*showLoadingPicture)(), std::string *error) {
  // Must be set before the read, which is handed the function that uses it.
  packLoad.loadingPicture = showLoadingPicture;
  return readTexturePack(showLoadingBeforeEntry, uploadImage, error);
}

void uploadOpaque(uint32_t name, bool mipmap) { upload(name, mipmap, gfx::PixelFormat::Rgb); }
// No bytes are reordered here; the format alone tells the drawing interface that blue comes first.
void uploadOpaqueSwapped(uint32_t name, bool mipmap) { upload(name, mipmap, gfx::PixelFormat::Bgr); }
void uploadWithAlpha(uint32_t name, bool mipmap) { upload(name, mipmap, gfx::PixelFormat::Rgba); }
