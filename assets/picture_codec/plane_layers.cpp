// The size, shape and pyramid layers: everything between a plane section and
// the float plane it decodes to. Every length is checked against its section
// and every side against kPictureMaxSide before anything is sized from it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "assets/picture_codec/decoder_layers.h"
#include "assets/picture_codec/page_mapping.h"
#include "assets/picture_codec/wavelet.h"

namespace {

// Turns a plane section into floats through nested decoders that pass work on through next_. The
// outer one drops the padding to powers of two, the middle one reassembles an oblong plane from
// one or two squares, and the inner one grows a square by doubling a picture from side 1, adding
// one level of detail per doubling. A failed check calls context.fail and the false result ends
// the decoding all the way up. Working pictures live in FloatBuffers, whose storage comes from and
// returns to one spare list shared under a mutex.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// 5 gives 8, 8 stays 8 and 0 stays 0. Needs v at most 2^31, the largest power of two that p can
// hold.
uint32_t roundUpToPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return v == 0 ? 0 : p;
}

// A u32 length followed by that many bytes.
bool takeSection(ByteCursor &in, ByteCursor &section, const char *what, DecodeContext &context) {
  uint32_t length;
  if (!in.readU32(length)) return context.fail(std::string(what) + " length missing");
  if (!in.take(length, section)) {
    return context.fail(std::string(what) + " length " + std::to_string(length) + " runs past its stream");
  }
  return true;
}

// The coarser picture supplies a quarter of the samples and the level the other three: side 4
// needs 3 * 2 * 2 = 12 coefficients beside 4 old samples. Side 1 has no coarser picture, so its
// single coefficient is the sample itself.
uint32_t expectedCount(uint32_t side) { return side == 1 ? 1 : 3 * (side / 2) * (side / 2); }

// Strides count floats, not bytes. The two rectangles must not overlap, since rows go through
// memcpy.
void copyRect(const float *from, size_t fromStride, float *to, size_t toStride, uint32_t width,
              uint32_t height) {
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(to + y * toStride, from + y * fromStride, width * sizeof(float));
}

}  // namespace

// ---- Buffers ----

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Storage that a buffer gave back, kept for the next buffer: the texture pack
// runs forty decoders one after another on pictures of one size, and memory
// fresh from the system costs a page fault (and the zeroing of the page) on
// its first touch, which took more time than the decoding itself.
struct SpareBlock {
  float *data;
  // In floats, as asked for at allocation; the rounding up to whole huge pages is not included.
  size_t capacity;
  // Bytes of the mapping, or 0 for a malloc block. freeBlock picks the matching way to free by
  // this, so it has to travel with the pointer.
  size_t mapped;
};
constexpr int kSpareBlocks = 8;
// A 4096 x 4096 plane of floats is exactly 64 MiB and is kept if no other spare is held; 8192 x
// 8192 takes 256 MiB and is freed at once.
constexpr size_t kSpareBytes = size_t(64) << 20;  // a huge picture's planes are not kept
// Guards spareBlocks, spareCount and spareBytes, which must change together.
std::mutex spareMutex;
// Only the first spareCount entries are valid, in no particular order.
SpareBlock spareBlocks[kSpareBlocks];
int spareCount = 0;
size_t spareBytes = 0;

void freeBlock(const SpareBlock &block) {
  if (block.mapped != 0) {
    unmapPages(block.data, block.mapped);
  } else {
    std::free(block.data);
  }
}

// Keeps `block` for later, or frees it when the spares are full.
void giveBack(const SpareBlock &block) {
  const size_t bytes = block.capacity * sizeof(float);
  {
    // The inner scope drops the lock before freeBlock runs, so other threads do not wait while
    // pages are unmapped.
    std::lock_guard<std::mutex> lock(spareMutex);
    if (spareCount < kSpareBlocks && spareBytes + bytes <= kSpareBytes) {
      spareBlocks[spareCount++] = block;
      spareBytes += bytes;
      return;
    }
  }
  freeBlock(block);
}

// The smallest spare block that holds `count` floats, if any.
bool takeSpare(size_t count, SpareBlock &block) {
  std::lock_guard<std::mutex> lock(spareMutex);
  int best = -1;
  for (int i = 0; i < spareCount; ++i) {
    if (spareBlocks[i].capacity >= count &&
        (best < 0 || spareBlocks[i].capacity < spareBlocks[best].capacity)) {
      best = i;
    }
  }
  if (best < 0) return false;
  block = spareBlocks[best];
  // The last entry fills the hole, which keeps the valid entries contiguous; if the last one was
  // taken, it is merely copied onto itself.
  spareBlocks[best] = spareBlocks[--spareCount];
  spareBytes -= block.capacity * sizeof(float);
  return true;
}

// From 2 MiB up the block is mapped, below that it comes from malloc. 700000 floats are 2800000
// bytes, so two huge pages (4194304 bytes) are mapped while the capacity stays 700000.
SpareBlock allocateBlock(size_t count) {
  const size_t bytes = count * sizeof(float);
  if (bytes >= kHugePage) {
    // A mapping of whole huge pages, all of it marked for them.
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *mapping = mapPages(length);
    if (!mapping) throw std::bad_alloc();
    return {static_cast<float *>(mapping), count, length};
  }
  void *data = std::malloc(bytes);
  if (!data) throw std::bad_alloc();
  return {static_cast<float *>(data), count, 0};
}

}  // namespace

FloatBuffer::~FloatBuffer() { release(); }

void FloatBuffer::release() {
  if (data_ != nullptr) giveBack({data_, capacity_, mapped_});
  // Clearing the fields keeps a later release or the destructor from giving the same block back
  // twice.
  data_ = nullptr;
  capacity_ = 0;
  mapped_ = 0;
}

// Growing does not keep the old contents, and it invalidates pointers from earlier calls. New
// storage holds whatever its last user left, so callers must write before they read. Because the
// old block goes first, a bad_alloc leaves the buffer empty but consistent.
float *FloatBuffer::reserve(size_t count) {
  if (count <= capacity_) return data_;
  release();
  SpareBlock block;
  if (!takeSpare(count, block)) block = allocateBlock(count);
  data_ = block.data;
  capacity_ = block.capacity;
  mapped_ = block.mapped;
  return data_;
}

// ---- Pyramid layer ----

bool PyramidLayer::readLevel(ByteCursor &in, uint32_t mode, LevelHead &level, DecodeContext &context) {
  uint32_t payloadLength, B;
  ByteCursor payload;
  // The scale and side stand between the payload length and the payload and are not counted in
  // that length.
  if (!in.readU32(payloadLength) || !in.readF32(level.scale) || !in.readU32(level.side)) {
    return context.fail("level head cut short");
  }
  if (!in.take(payloadLength, payload)) return context.fail("level payload runs past its stream");
  if (!payload.readU32(level.count) || !payload.readU32(B) || !payload.readU32(level.bitPlanes)) {
    return context.fail("level payload shorter than its 12-byte head");
  }
  if (!payload.take(B, level.bits)) return context.fail("level bit data runs past its payload");
  if (!isPowerOfTwo(level.side) || level.side > kPictureMaxSide) {
    return context.fail("level side " + std::to_string(level.side) + " is not a power of two up to 8192");
  }
  // A count of 0 is accepted for any valid side.
  if (level.count != 0 && level.count != expectedCount(level.side)) {
    return context.fail("level of side " + std::to_string(level.side) + " has " +
                        std::to_string(level.count) + " coefficients");
  }
  if (level.bitPlanes > kMaxBitPlanes) {
    return context.fail(std::to_string(level.bitPlanes) + " bit planes (at most 31)");
  }
  // Logged once the head has passed its checks, so levels that decodeBase then skips are recorded
  // too.
  if (context.log) {
    context.log->push_back(PictureLevelRecord{context.plane, mode, level.side, level.count, level.bitPlanes,
                                              payloadLength, level.scale});
  }
  return true;
}

void PyramidLayer::decodeCoefficients(const LevelHead &level) {
  decodeLevelCoefficients(level.bits.data, level.bits.size, level.count, level.bitPlanes, coefficients_);
  if (level.bitPlanes == 0) coefficients_.values.clear();  // all zero: build with empty details
}

// The two buffers alternate: the target is the one that does not hold the current picture, so
// reserving it cannot disturb the source. The final side is built straight into out_, marked by
// buffer -1, which saves a copy.
float *PyramidLayer::buildTarget(uint32_t side, int &buffer) {
  if (side == finalSide_) {
    buffer = -1;
    return out_;
  }
  buffer = currentBuffer_ == 0 ? 1 : 0;
  return pictures_[buffer].reserve(size_t(side) * side);
}

void PyramidLayer::setCurrent(float *picture, int buffer, uint32_t side) {
  current_ = picture;
  currentBuffer_ = buffer;
  currentSide_ = side;
}

bool PyramidLayer::decodeBase(ByteCursor &in, uint32_t mode, DecodeContext &context) {
  float finestScale;
  uint32_t side, totalPayload, levelCount;
  if (!in.readF32(finestScale) || !in.readU32(side) || !in.readU32(totalPayload) || !in.readU32(levelCount)) {
    return context.fail("base pyramid head cut short");
  }
  // The same object decodes several squares in turn, so the last one's state must go. Side 0 makes
  // a level of side 1 the first to be accepted, as 1 / 2 is 0.
  setCurrent(nullptr, -1, 0);
  for (uint32_t i = 0; i < levelCount; ++i) {
    LevelHead level;
    if (!readLevel(in, mode, level, context)) return false;
    // With the current side at 4 only a level of side 8 passes; a repeated 4 or an early 16 is
    // read and dropped without an error.
    if (currentSide_ != level.side / 2) continue;  // not the next doubling: skipped
    if (level.side > finalSide_) {
      return context.fail("level of side " + std::to_string(level.side) + " beyond the pyramid side " +
                          std::to_string(finalSide_));
    }
    decodeCoefficients(level);
    // The stored scale divides: scale 4 gives v = 0.25, and a coefficient of 10 becomes 2.5.
    const float v = 1.0f / level.scale;
    const uint32_t s = level.side;
    int buffer;
    float *target = buildTarget(s, buffer);
    // buildLevel needs a side of at least 2, so the first sample is set directly.
    if (s == 1) {
      target[0] = coefficients_.values.empty() ? 0.0f : dequantise(coefficients_.values[0], v);
    } else {
      buildLevel(current_, s / 2, s, coefficients_.values, v, target);
    }
    setCurrent(target, buffer, s);
  }
  return true;
}

// Doubles the picture from side c to finalSide_ in tiles: each c/2 square of the current picture
// gets its own level and becomes a c square at twice its position. With c = 8 and a final side of
// 32, 4 levels lead to side 16 and 16 more to side 32. Each block is transformed alone, without
// samples from its neighbours. If c is already the final side, nothing is read.
bool PyramidLayer::decodeBlockLevels(ByteCursor &in, uint32_t c, DecodeContext &context) {
  // The tile step; decode has refused c below 2, as a step of 0 would never end the loops.
  const uint32_t half = c / 2;
  float *block = block_.reserve(size_t(c) * c);
  for (uint32_t h = c; h < finalSide_; h *= 2) {
    const uint32_t side = 2 * h;
    int buffer;
    float *target = buildTarget(side, buffer);
    for (uint32_t m = 0; m < h; m += half) {
      for (uint32_t x = 0; x < h; x += half) {
        LevelHead level;
        if (!readLevel(in, 1, level, context)) return false;
        if (level.side != c) {
          return context.fail("block level of side " + std::to_string(level.side) + " in a pyramid of base " +
                              std::to_string(c));
        }
        decodeCoefficients(level);
        buildLevel(current_ + size_t(m) * h + x, h, c, coefficients_.values, 1.0f / level.scale, block);
        copyRect(block, c, target + size_t(2 * m) * side + 2 * x, side, c, c);
      }
    }
    setCurrent(target, buffer, side);
  }
  return true;
}

bool PyramidLayer::decode(ByteCursor in, float *out, uint32_t width, uint32_t height,
                          DecodeContext &context) {
  uint32_t mode, n, c;
  if (!in.readU32(mode) || !in.readU32(n) || !in.readU32(c)) return context.fail("pyramid head cut short");
  if (width != height || n != width) {
    return context.fail("pyramid of side " + std::to_string(n) + " where " + std::to_string(width) +
                        " is needed");
  }
  // Both must be set before any level is built, because buildTarget compares sides with finalSide_
  // to choose out_.
  out_ = out;
  finalSide_ = n;
  if (mode == 0) {
    if (!decodeBase(in, mode, context)) return false;
  } else if (mode == 1) {
    if (!isPowerOfTwo(c) || c < 2 || c > n) {
      return context.fail("block side " + std::to_string(c) + " does not fit a pyramid of side " +
                          std::to_string(n));
    }
    if (!decodeBase(in, mode, context)) return false;
    // decodeBase skips unfitting levels without failing, so the side it reached has to be checked
    // before the tiles rely on it.
    if (currentSide_ != c) {
      return context.fail("base pyramid reaches side " + std::to_string(currentSide_) + ", not " +
                          std::to_string(c));
    }
    if (!decodeBlockLevels(in, c, context)) return false;
  } else {
    return context.fail("unknown pyramid mode " + std::to_string(mode));
  }
  // Only a picture of side n was written to out; a pyramid that stopped earlier left it unfilled.
  // This also refuses an n that is not a power of two, since the sides only double from 1.
  if (currentSide_ != n) {
    return context.fail("pyramid reaches side " + std::to_string(currentSide_) + ", not " +
                        std::to_string(n));
  }
  return true;
}

// ---- Shape layer ----

bool ShapeLayer::decode(ByteCursor in, float *out, uint32_t width, uint32_t height, DecodeContext &context) {
  uint32_t pw, ph;
  if (!in.readU32(pw) || !in.readU32(ph)) return context.fail("shape head cut short");
  if (pw != width || ph != height) {
    return context.fail("shape " + std::to_string(pw) + "x" + std::to_string(ph) + " where " +
                        std::to_string(width) + "x" + std::to_string(height) + " is needed");
  }
  ByteCursor square;
  if (pw == ph)
    return takeSection(in, square, "square", context) && next_->decode(square, out, pw, ph, context);

  // Strips of the short side s and length q, q / s of them side by side per square.
  const uint32_t s = std::min(pw, ph), longSide = std::max(pw, ph);
  const PlaneSquares cut = planeSquares(pw, ph);
  const uint32_t q = cut.side, squares = cut.count;
  square_.resize(size_t(q) * q);
  for (uint32_t k = 0; k < squares; ++k) {
    if (!takeSection(in, square, "square", context) ||
        !next_->decode(square, square_.data(), q, q, context)) {
      return false;
    }
    // Each of two squares fills half of the long side; a single square starts at 0.
    const uint32_t start = k * (longSide / 2);
    for (uint32_t strip = 0; strip < q / s; ++strip) {
      if (pw < ph) {  // vertical strips become row bands
        // In a 16 x 128 plane, s is 16 and q is 32: strip 1 of square 1 goes to row 64 + 32 = 96.
        copyRect(square_.data() + strip * s, q, out + size_t(start + strip * q) * pw, pw, s, q);
      } else {  // horizontal strips become column bands
        copyRect(square_.data() + size_t(strip * s) * q, q, out + start + strip * q, pw, q, s);
      }
    }
  }
  return true;
}

// ---- Size layer ----

bool SizeLayer::decode(ByteCursor in, float *out, uint32_t width, uint32_t height, DecodeContext &context) {
  uint32_t w, h;
  ByteCursor shape;
  if (!in.readU32(w) || !in.readU32(h)) return context.fail("plane head cut short");
  if (w != width || h != height) {
    return context.fail("plane of " + std::to_string(w) + "x" + std::to_string(h) + " in a picture of " +
                        std::to_string(width) + "x" + std::to_string(height));
  }
  if (!takeSection(in, shape, "shape", context)) return false;
  const uint32_t pw = roundUpToPowerOfTwo(w), ph = roundUpToPowerOfTwo(h);
  // Without padding the plane is decoded straight into out, with no copy.
  if (pw == w && ph == h) return next_->decode(shape, out, w, h, context);
  padded_.resize(size_t(pw) * ph);
  if (!next_->decode(shape, padded_.data(), pw, ph, context)) return false;
  // The picture is the top left corner of the padded plane: 100 x 60 is cut from 128 x 64.
  copyRect(padded_.data(), pw, out, w, w, h);
  return true;
}

// Each turn leaves q * h unchanged, so the squares cover the plane exactly. 64 x 16 becomes 32 x
// 32, one square; 128 x 16 stops at q = 32 and h = 64, two squares. Both sides must be powers of
// two for the halving to be exact.
PlaneSquares planeSquares(uint32_t pw, uint32_t ph) {
  // Strips of the short side are doubled in length while the long side halves,
  // until the square holds them all (one square) or half of them (two).
  uint32_t q = std::min(pw, ph), h = std::max(pw, ph);
  while (q < h / 2) {
    q *= 2;
    h /= 2;
  }
  return {q, q == h ? 1u : 2u};
}
