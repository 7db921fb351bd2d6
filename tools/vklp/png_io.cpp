// PNG reading and writing with libpng's simplified API, which converts every
// colour type and depth to the one format asked for.
#include "tools/vklp/png_io.h"

#include <png.h>

#include <cstring>

bool readPng(const std::string& path, RgbPicture& picture, std::string& error) {
  png_image image;
  // libpng requires the control structure zeroed, with its version set, before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    return false;
  }
  // Set between the two read calls: the first fills in the file's own format, and PNG_IMAGE_SIZE
  // below depends on this one, so a 4x2 picture gets 4 * 2 * 3 = 24 bytes.
  image.format = PNG_FORMAT_RGB;
  picture.width = int(image.width);
  picture.height = int(image.height);
  // The zeros matter for a PNG with alpha: given no background colour, libpng blends the pixels
  // onto what the buffer holds, here black.
  picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(const std::string& path, const RgbPicture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  // Stride 0 means rows packed without padding, so rgb must hold width x height x 3 bytes; its
  // size isn't checked here.
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    return false;
  }
  return true;
}
