// PNG reading and writing with libpng's simplified interface, which converts
// every colour type and depth to the format asked for. Files are read whole
// (regular files only, bounded) and written through the safe writer.
#include "platform/png_file.h"

#include <png.h>

#include <cstring>

#include "platform/safe_file.h"

namespace {

// A PNG file larger than this is refused before it is read.
constexpr size_t kMaxPngFileBytes = 256u << 20;

png_uint_32 formatFor(int channels) { return channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB; }

bool write(const std::string &path, int width, int height, int channels, const uint8_t *data,
           std::string &error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = formatFor(channels);
  // Encoded in memory first: the file is then written in one checked piece.
  std::vector<uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = encoded.size();
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, data, 0, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    return false;
  }
  return writeFileSafely(path, encoded.data(), size, error);
}

}  // namespace

bool readPng(const std::string &path, int channels, PngPicture &picture, std::string &error, int maxSide) {
  std::vector<uint8_t> file;
  if (!readFileBounded(path, kMaxPngFileBytes, file, error)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    error = path + ": " + image.message;
    return false;
  }
  // The sides are checked before the pixels are allocated or read.
  if (image.width > static_cast<png_uint_32>(maxSide) || image.height > static_cast<png_uint_32>(maxSide)) {
    error = path + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " pixels, larger than " + std::to_string(maxSide) + " on a side";
    png_image_free(&image);
    return false;
  }
  image.format = formatFor(channels);
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.channels = channels;
  picture.data.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture.data.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(const std::string &path, const PngPicture &picture, std::string &error) {
  return write(path, picture.width, picture.height, picture.channels, picture.data.data(), error);
}

bool writePng(const std::string &path, int width, int height, const uint8_t *rgba, std::string &error) {
  return write(path, width, height, 4, rgba, error);
}
