// The picture layer: reads the 20-byte header, decodes each plane section
// through the size layer, and converts the planes to the output layout.
#include <cstring>

#include "assets/picture_codec/decoder_layers.h"

namespace {

// Turns a picture stream into pixels in two stages: the stored planes are decoded to floats in one
// shared buffer, then a single pass converts them to the output layout. That layout is settled
// from the stored code and the options before any plane is decoded, so the output size can be
// checked first. decode records each plane's offset and marks it present once finished; convert
// gets the planes back through plane(), which gives null for those the layout lacks.
constexpr uint32_t kMaxStoredLayout = 7;

// Truncation toward zero, then the clamp to a byte (NaN gives 0). Clamping
// first gives the same byte and lets the loops run on vector instructions.
uint8_t toByte(float v) {
  // The operand order matters: NaN fails this comparison and becomes 0, whereas the next line
  // alone would turn it into 255.
  v = v > 0.0f ? v : 0.0f;
  v = v < 255.0f ? v : 255.0f;
  return uint8_t(int(v));
}

// One colour layout, fixed at compile time so each gets a loop of its own.
template <int kLayout, bool kLuminance>
void convertColour(const float *p0, const float *p1, const float *p2, const float *alpha, size_t pixels,
                   uint8_t *out) {
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t r, g, b;
    if (kLuminance) {
      const float y = p0[i], dr = p1[i], db = p2[i];
      r = toByte(y + dr);
      // With y = 100, dr = 50, db = -20 this gives 100 - 25.45 + 3.88 = 78.43, so 78; red is 150
      // and blue 80.
      g = toByte(y - 0.509f * dr - 0.194f * db);
      b = toByte(y + db);
    } else {
      r = toByte(p0[i]);
      g = toByte(p1[i]);
      b = toByte(p2[i]);
    }
    // The alpha pointer may be null for the other layouts, so it is read only for these; layouts 1
    // and 4 write 0 as their fourth byte.
    const bool withAlpha = kLayout == 2 || kLayout == 5 || kLayout == 10;
    const uint8_t a = withAlpha ? toByte(alpha[i]) : 0;
    if (kLayout <= 2) {
      *out++ = r;
      *out++ = g;
      *out++ = b;
      if (kLayout != 0) *out++ = a;
    } else if (kLayout <= 5) {
      *out++ = b;
      *out++ = g;
      *out++ = r;
      if (kLayout != 3) *out++ = a;
    } else {
      // The low bits of each colour are dropped. For layout 9, red 255, green 128, blue 8 pack as
      // 31, 32, 1, which is 0xFC01, written as bytes 01 FC.
      const uint32_t packed = kLayout == 9 ? uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | uint32_t(b >> 3)
                                           : uint32_t(a >= 128) << 15 | uint32_t(r >> 3) << 10 |
                                                 uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
      *out++ = uint8_t(packed);
      *out++ = uint8_t(packed >> 8);
    }
  }
}

template <bool kLuminance>
void convertColourLayout(int layout, const float *p0, const float *p1, const float *p2, const float *alpha,
                         size_t pixels, uint8_t *out) {
  switch (layout) {
    case 0: return convertColour<0, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 1: return convertColour<1, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 2: return convertColour<2, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 3: return convertColour<3, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 4: return convertColour<4, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 5: return convertColour<5, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 8: return convertColour<8, kLuminance>(p0, p1, p2, alpha, pixels, out);
    case 9: return convertColour<9, kLuminance>(p0, p1, p2, alpha, pixels, out);
    // Stands for layout 10; convert deals with 6 and 7 before it gets here.
    default: return convertColour<10, kLuminance>(p0, p1, p2, alpha, pixels, out);
  }
}

bool isColour(int code) { return code <= 5; }
bool hasAlpha(int code) { return code == 2 || code == 5; }

}  // namespace

// Red-first codes 0 to 2 and blue-first codes 3 to 5 lie 3 apart, so the order is switched first
// and the depth applied after. Stored 2 with the swap becomes 5, and depth 16 then makes it 10.
int outputLayout(uint32_t stored, const OutputOptions &options) {
  int code = int(stored);
  if (options.swapRedBlue && code <= 2) code += 3;
  if (!options.swapRedBlue && options.forceRedGreenBlue && code >= 3 && code <= 5) code -= 3;
  // Grey layouts 6 and 7 ignore the depth.
  if (!isColour(code)) return code;
  const bool redFirst = options.forceRedGreenBlue || !options.swapRedBlue;
  switch (options.depth) {
    // The force flag alone decides here, so without it the result is 3 even when the swap is off.
    // Stored alpha is dropped.
    case 24: return options.forceRedGreenBlue ? 0 : 3;
    case 32: return hasAlpha(code) ? (redFirst ? 2 : 5) : (redFirst ? 1 : 4);
    case 15: return 8;
    case 16: return hasAlpha(code) ? 10 : 9;
    default: return code;
  }
}

std::vector<int> storedPlanes(uint32_t stored) {
  if (stored == 2 || stored == 5) return {0, 1, 2, 3};
  if (stored == 6) return {0};
  if (stored == 7) return {0, 3};
  return {0, 1, 2};
}

int pictureLayoutBytesPerPixel(int layout) {
  static const int kBytes[] = {3, 4, 4, 3, 4, 4, 1, 2, 2, 2, 2};
  // decode divides by this value; codes from outputLayout stay within 0 to 10, so it never meets
  // the 0.
  return layout >= 0 && layout <= 10 ? kBytes[layout] : 0;
}

bool readPictureHeader(const uint8_t *stream, size_t size, PictureHeader &header, std::string *error) {
  auto fail = [error](const std::string &message) {
    if (error) *error = message;
    return false;
  };
  ByteCursor in{stream, size, 0};
  uint32_t magic;
  if (!in.readU32(magic) || !in.readU32(header.width) || !in.readU32(header.height) ||
      !in.readU32(header.layout) || !in.readU32(header.flags)) {
    return fail("picture header cut short (" + std::to_string(size) + " bytes)");
  }
  if (header.width == 0 || header.height == 0 || header.width > kPictureMaxSide ||
      header.height > kPictureMaxSide) {
    return fail("picture size " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                " outside 1..8192");
  }
  // This limit keeps outputLayout's result inside the byte-size table.
  if (header.layout > kMaxStoredLayout) return fail("unknown stored layout " + std::to_string(header.layout));
  return true;
}

PictureLayer::PictureLayer()
    : next_(std::make_unique<SizeLayer>(std::make_unique<ShapeLayer>(std::make_unique<PyramidLayer>()))) {}

bool PictureLayer::decode(ByteCursor in, const OutputOptions &options, uint8_t *out, size_t outSize,
                          DecodeContext &context) {
  PictureHeader header;
  if (!readPictureHeader(in.data, in.size, header, &context.error)) return false;
  // readPictureHeader used a cursor of its own, so the five u32 values are skipped here.
  in.pos = 20;
  const int layout = outputLayout(header.layout, options);
  const size_t pixels = size_t(header.width) * header.height;
  // Dividing avoids an overflowing product. Five pixels of 3 bytes need 15: 14 / 3 gives 4 and is
  // refused.
  if (outSize / size_t(pictureLayoutBytesPerPixel(layout)) < pixels) {
    context.error = "output buffer of " + std::to_string(outSize) + " bytes is too small";
    return false;
  }
  for (bool &present : present_) present = false;
  const std::vector<int> stored = storedPlanes(header.layout);
  float *planes = planes_.reserve(stored.size() * pixels);
  // Offsets follow stream order, not plane number: for stored layout 7 at 4x2, plane 3 starts at
  // float 8.
  for (size_t i = 0; i < stored.size(); ++i) offsets_[stored[i]] = i * pixels;
  for (int p : stored) {
    context.plane = p;
    uint32_t length;
    ByteCursor section;
    if (!in.readU32(length)) return context.fail("section length missing");
    // Moves past the whole section at once, so the next length is found however much of it the
    // layers read.
    if (!in.take(length, section))
      return context.fail("section length " + std::to_string(length) + " runs past the stream");
    if (!next_->decode(section, planes + offsets_[p], header.width, header.height, context)) return false;
    present_[p] = true;
  }
  context.streamBytes = in.pos;
  // The output is first written here, so a failed decode leaves it untouched.
  convert(header, layout, out);
  return true;
}

void PictureLayer::convert(const PictureHeader &header, int layout, uint8_t *out) const {
  const size_t pixels = size_t(header.width) * header.height;
  const float *p0 = plane(0);
  if (layout == 6 || layout == 7) {
    for (size_t i = 0; i < pixels; ++i) {
      *out++ = toByte(p0[i]);
      if (layout == 7) *out++ = toByte(plane(3)[i]);
    }
    return;
  }
  if (header.flags & kPictureFlagLuminance) {
    convertColourLayout<true>(layout, p0, plane(1), plane(2), plane(3), pixels, out);
  } else {
    convertColourLayout<false>(layout, p0, plane(1), plane(2), plane(3), pixels, out);
  }
}
