// The wavelet picture decoder: turns a "VKLP" stream (up to four planes, each a
// pyramid of LeGall 5/3 levels coded bit-plane by bit-plane) into 8-bit or
// packed 16-bit pixels. Needs nothing but the C++ standard library.
//
// Typical use (the texture-pack loader):
//   PictureDecoder* d = createPictureDecoder();
//   setSwapRedBlue(d, true);           // blue, green, red byte order
//   setOutputDepth(d, 0);              // as stored
//   decodePicture(d, stream, streamSize, pixels, pixelsSize);
//   destroyPictureDecoder(d);
// A stream of stored layout 0 with flag bit 0 then yields 3 bytes per pixel,
// blue, green, red, rows in stream order (row 0 first), no row padding.
//
// Output layouts (bytes per pixel; Y/Dr/Db planes are converted to red, green,
// blue first when flag bit 0 is set, otherwise planes 0..2 are red, green, blue):
//   0: red, green, blue          1: red, green, blue, 0
//   2: red, green, blue, alpha   3: blue, green, red
//   4: blue, green, red, 0       5: blue, green, red, alpha
//   6: grey (plane 0)            7: grey, alpha (planes 0 and 3)
//   8: u16 little-endian 0rrrrrgggggbbbbb (5-5-5)
//   9: u16 little-endian rrrrrggggggbbbbb (5-6-5)
//  10: u16 little-endian arrrrrgggggbbbbb (a = alpha >= 128)
// Grey and alpha bytes are plane values clamped to 0..255, never colour-converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Streams larger than this on either side are refused.
constexpr uint32_t kPictureMaxSide = 8192;

// The one flag bit of the header: planes hold Y, Dr = red - Y, Db = blue - Y.
// No other bit has a meaning.
constexpr uint32_t kPictureFlagLuminance = 1;

// The 20-byte picture header.
struct PictureHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t layout = 0;  // stored layout code, 0..7
  uint32_t flags = 0;   // kPictureFlagLuminance or 0
};

// One level section as the decoder met it (for inspection tools).
struct PictureLevelRecord {
  int plane = 0;
  uint32_t pyramidMode = 0;
  uint32_t side = 0;          // level side
  uint32_t count = 0;         // coefficient count
  uint32_t bitPlanes = 0;     // K
  uint32_t payloadBytes = 0;  // P, including the 12 bytes of count, length and K
  float scale = 0.0f;
};

struct PictureDecoder;

PictureDecoder *createPictureDecoder();
void destroyPictureDecoder(PictureDecoder *decoder);

// Switching the swap on also clears the force-red-green-blue flag.
void setSwapRedBlue(PictureDecoder *decoder, bool on);
// With the swap off, turns stored blue-first layouts (3, 4, 5) into red-first ones.
void setForceRedGreenBlue(PictureDecoder *decoder, bool on);
// 0 (as stored), 15, 16, 24 or 32; any other value is refused and changes nothing.
bool setOutputDepth(PictureDecoder *decoder, int bits);
// When set, every level section decoded from now on is appended to `log`.
void setLevelLog(PictureDecoder *decoder, std::vector<PictureLevelRecord> *log);

// Reads the picture header; false (with `error` set) when the stream is too
// short, the size is 0 or above kPictureMaxSide, or the layout code is unknown.
bool readPictureHeader(const uint8_t *stream, size_t size, PictureHeader &header,
                       std::string *error = nullptr);
// The output layout code and its bytes per pixel for a stored layout under the
// decoder's current options.
int pictureOutputLayout(const PictureDecoder *decoder, uint32_t storedLayout);
int pictureLayoutBytesPerPixel(int layout);

// How a plane of pw x ph that is not square is cut: squares of side `side`
// made of strips of the short side, one square or two.
struct PlaneSquares {
  uint32_t side;
  uint32_t count;
};
PlaneSquares planeSquares(uint32_t pw, uint32_t ph);

// Decodes one stream into `out` (width x height pixels of the output layout).
// Returns false and writes nothing past `outSize` when the stream is malformed
// (header or section lengths that cannot be right, sizes out of bounds) or
// `out` is too small; pictureDecoderError then tells why in one line.
bool decodePicture(PictureDecoder *decoder, const uint8_t *stream, size_t streamSize, uint8_t *out,
                   size_t outSize);
const std::string &pictureDecoderError(const PictureDecoder *decoder);
// The bytes the last successful decode read: the header and the plane
// sections. The decoder ignores what follows them; a checker that wants a
// stream and nothing else compares this with the stream's size.
size_t decodedStreamBytes(const PictureDecoder *decoder);

// A finished plane (0..3) of the last successful decode: width x height floats
// in row order, before conversion to bytes; null for planes the layout lacks
// or after a failed decode.
const float *decodedPlane(const PictureDecoder *decoder, int plane);
