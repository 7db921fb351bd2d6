// The decoder's chain of layers. Each layer strips its own header and hands the
// rest of its section down: picture (planes and pixels) -> size (sides rounded
// up to powers of two) -> shape (square or strips packed into squares) ->
// pyramid (base levels and block levels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/picture_codec/byte_cursor.h"
#include "assets/picture_codec/level_coefficients.h"
#include "assets/picture_codec/picture_codec.h"

// What a decode carries through the chain: the first error met and the optional log.
struct DecodeContext {
  std::string error;
  std::vector<PictureLevelRecord> *log = nullptr;
  int plane = 0;
  size_t streamBytes = 0;  // where the last plane section ended, once decoded

  bool fail(const std::string &message) {
    error = "plane " + std::to_string(plane) + ": " + message;
    return false;
  }
};

// A layer below the picture layer: decodes one section into a plane of
// width x height floats in row order.
class PlaneLayer {
 public:
  explicit PlaneLayer(std::unique_ptr<PlaneLayer> next) : next_(std::move(next)) {}
  virtual ~PlaneLayer() = default;
  virtual bool decode(ByteCursor section, float *out, uint32_t width, uint32_t height,
                      DecodeContext &context) = 0;

 protected:
  std::unique_ptr<PlaneLayer> next_;
};

// Growable float storage that is never cleared: every value is written before
// it is read, so growing it only allocates. Storage given back is kept for the
// next buffer (up to a few blocks), so decoders made one after another reuse
// memory that is already mapped; large buffers ask the system for huge pages.
class FloatBuffer {
 public:
  FloatBuffer() = default;
  FloatBuffer(const FloatBuffer &) = delete;
  FloatBuffer &operator=(const FloatBuffer &) = delete;
  ~FloatBuffer();
  float *reserve(size_t count);
  const float *data() const { return data_; }

 private:
  void release();

  float *data_ = nullptr;
  size_t capacity_ = 0;
  size_t mapped_ = 0;  // length of the mapping for huge pages, 0 for the heap
};

// Pyramid stream: mode 0 (one base pyramid) or mode 1 (base pyramid of side c,
// then block levels up to N). Decodes only squares; the finished side is
// built straight into the output plane.
class PyramidLayer : public PlaneLayer {
 public:
  PyramidLayer() : PlaneLayer(nullptr) {}
  bool decode(ByteCursor section, float *out, uint32_t width, uint32_t height,
              DecodeContext &context) override;

 protected:
  struct LevelHead {
    float scale = 0.0f;
    uint32_t side = 0;
    uint32_t count = 0;
    uint32_t bitPlanes = 0;
    ByteCursor bits;
  };
  // Reads and checks one level section; the coefficients stay undecoded.
  virtual bool readLevel(ByteCursor &in, uint32_t mode, LevelHead &level, DecodeContext &context);
  virtual void decodeCoefficients(const LevelHead &level);
  // Decodes a base pyramid; the current picture then has side currentSide_.
  virtual bool decodeBase(ByteCursor &in, uint32_t mode, DecodeContext &context);
  virtual bool decodeBlockLevels(ByteCursor &in, uint32_t c, DecodeContext &context);

 private:
  // Where the picture of `side` is built: the output plane for the finished
  // side, otherwise the buffer that does not hold the current picture.
  float *buildTarget(uint32_t side, int &buffer);
  void setCurrent(float *picture, int buffer, uint32_t side);

  float *out_ = nullptr;
  uint32_t finalSide_ = 0;
  float *current_ = nullptr;
  int currentBuffer_ = -1;  // 0 or 1, -1 for the output plane
  uint32_t currentSide_ = 0;
  FloatBuffer pictures_[2], block_;
  LevelCoefficients coefficients_;
};

// Shape stream: a square goes straight down; a rectangle arrives as strips
// packed side by side into one or two squares.
class ShapeLayer : public PlaneLayer {
 public:
  using PlaneLayer::PlaneLayer;
  bool decode(ByteCursor section, float *out, uint32_t width, uint32_t height,
              DecodeContext &context) override;

 private:
  std::vector<float> square_;
};

// Plane stream: sides that are not powers of two are decoded at the next
// powers of two and cropped to the top-left corner.
class SizeLayer : public PlaneLayer {
 public:
  using PlaneLayer::PlaneLayer;
  bool decode(ByteCursor section, float *out, uint32_t width, uint32_t height,
              DecodeContext &context) override;

 private:
  std::vector<float> padded_;
};

struct OutputOptions {
  bool swapRedBlue = false;
  bool forceRedGreenBlue = false;
  int depth = 0;
};

// Picture layer: the header, the plane sections and the conversion to pixels.
class PictureLayer {
 public:
  PictureLayer();
  virtual ~PictureLayer() = default;
  virtual bool decode(ByteCursor stream, const OutputOptions &options, uint8_t *out, size_t outSize,
                      DecodeContext &context);
  virtual void convert(const PictureHeader &header, int layout, uint8_t *out) const;
  const float *plane(int index) const { return present_[index] ? planes_.data() + offsets_[index] : nullptr; }

 private:
  std::unique_ptr<PlaneLayer> next_;
  FloatBuffer planes_;  // the stored planes one after another
  size_t offsets_[4] = {0, 0, 0, 0};
  bool present_[4] = {false, false, false, false};
};

// Output layout for a stored layout code under the options.
int outputLayout(uint32_t stored, const OutputOptions &options);
// Planes that a stored layout carries, in stream order.
std::vector<int> storedPlanes(uint32_t stored);
