// The decoder object and its public operations (see picture_codec.h): the
// output options and the layer chain, built once at creation.
#include "assets/picture_codec/picture_codec.h"

#include "assets/picture_codec/decoder_layers.h"

// Keeps one decoder's settings, layer chain and last results behind plain functions. Settings made
// beforehand are read by each decodePicture call, which runs the chain with a fresh context and
// copies the error text and byte count back here. An empty error string doubles as the mark of
// success, and decodedPlane relies on it. The log vector belongs to the caller and must outlive
// the decodes that append to it.
struct PictureDecoder {
  OutputOptions options;
  PictureLayer chain;
  std::vector<PictureLevelRecord> *log = nullptr;
  std::string error;
  size_t streamBytes = 0;
};

PictureDecoder *createPictureDecoder() { return new PictureDecoder(); }

void destroyPictureDecoder(PictureDecoder *decoder) { delete decoder; }

void setSwapRedBlue(PictureDecoder *decoder, bool on) {
  decoder->options.swapRedBlue = on;
  // Order of calls matters: forcing after the swap leaves both flags set, and outputLayout then
  // picks red first only at depths 24 and 32.
  if (on) decoder->options.forceRedGreenBlue = false;
}

void setForceRedGreenBlue(PictureDecoder *decoder, bool on) { decoder->options.forceRedGreenBlue = on; }

bool setOutputDepth(PictureDecoder *decoder, int bits) {
  if (bits != 0 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  decoder->options.depth = bits;
  return true;
}

void setLevelLog(PictureDecoder *decoder, std::vector<PictureLevelRecord> *log) { decoder->log = log; }

int pictureOutputLayout(const PictureDecoder *decoder, uint32_t storedLayout) {
  return outputLayout(storedLayout, decoder->options);
}

bool decodePicture(PictureDecoder *decoder, const uint8_t *stream, size_t streamSize, uint8_t *out,
                   size_t outSize) {
  DecodeContext context;
  context.log = decoder->log;
  bool ok = decoder->chain.decode(ByteCursor{stream, streamSize, 0}, decoder->options, out, outSize, context);
  decoder->error = ok ? std::string() : context.error;
  decoder->streamBytes = ok ? context.streamBytes : 0;
  return ok;
}

const std::string &pictureDecoderError(const PictureDecoder *decoder) { return decoder->error; }

size_t decodedStreamBytes(const PictureDecoder *decoder) { return decoder->streamBytes; }

const float *decodedPlane(const PictureDecoder *decoder, int plane) {
  // Before the first decode the error is empty too; the chain's own presence marks then give null.
  return plane >= 0 && plane < 4 && decoder->error.empty() ? decoder->chain.plane(plane) : nullptr;
}
