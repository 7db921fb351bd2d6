// PNG reading and writing with libpng's simplified interface, which converts
// every colour type and depth to the format asked for.
#include "app/png_file.h"

#include <png.h>

#include <cstring>

namespace {

// Moves pixels between PNG files and tightly packed 8-bit buffers, four channels meaning RGBA and
// any other count RGB. Both writers share one helper, which relies on the buffer holding width x
// height x channels bytes. The reader sizes its own buffer from the file's header.
png_uint_32 formatFor(int channels) { return channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB; }

bool write(const std::string &path, int width, int height, int channels, const uint8_t *data,
           std::string &error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = formatFor(channels);
  if (!png_image_write_to_file(&image, path.c_str(), 0, data, 0, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    return false;
  }
  return true;
}

}  // namespace

bool readPng(const std::string &path, int channels, PngPicture &picture, std::string &error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    return false;
  }
  // Set between the two read calls: it replaces the file's own format, and the buffer size below
  // follows from it. A 2 x 2 picture takes 16 bytes with four channels, 12 with three.
  image.format = formatFor(channels);
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.channels = channels;
  // The zeros matter with three channels: libpng blends transparent pixels onto what the buffer
  // holds, so they turn black.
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

bool writePng(const std::string &path, int width, int height, const uint8_t *rgba,
              std::string &error) {
  return write(path, width, height, 4, rgba, error);
}
