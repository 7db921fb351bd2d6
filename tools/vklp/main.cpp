// vklp: encodes PNG pictures to compressed picture streams, decodes them back,
// and shows what a stream holds.
//   vklp encode IN.png OUT.vkl [--bytes N] [--mode 0|1] [--base C] [--scale S]
//   vklp decode IN.vkl OUT.png
//   vklp info IN.vkl
// Errors are one line on standard error with a non-zero exit (2 for usage).
// decode and info check a stream as well as decode it: header flag bits
// without a meaning, and bytes after the last plane section, are refused
// although the show's decoder would pass over them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "assets/picture_codec/picture_codec.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "tools/file_kind.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

constexpr size_t kMaxStreamBytes = 256u << 20;

const char *kUsage =
    "usage: vklp encode IN.png OUT.vkl [--bytes N] [--mode 0|1] [--base C] [--scale S]\n"
    "       vklp decode IN.vkl OUT.png\n"
    "       vklp info IN.vkl\n";

int usage(const std::string &message) {
  std::fprintf(stderr, "vklp: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int failure(const std::string &message) {
  std::fprintf(stderr, "vklp: %s\n", message.c_str());
  return 1;
}

// A whole number option value in [low, high].
bool parseNumber(const std::string &text, double low, double high, double &value) {
  char *end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && value >= low && value <= high;
}

int encodeCommand(const std::vector<std::string> &args) {
  if (args.size() < 2) return usage("encode needs IN.png and OUT.vkl");
  std::string error;
  if (!checkOutputName(args[1], error)) return usage(error);
  EncodeOptions options;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return usage(args[i] + " needs a value");
    double v;
    const std::string &name = args[i];
    const std::string &text = args[i + 1];
    if (name == "--bytes" && parseNumber(text, 64, double(kMaxStreamBytes), v)) {
      options.targetBytes = size_t(v);
    } else if (name == "--mode" && (text == "0" || text == "1")) {
      options.mode = uint32_t(text[0] - '0');
    } else if (name == "--base" && parseNumber(text, 2, kPictureMaxSide, v) &&
               (uint32_t(v) & (uint32_t(v) - 1)) == 0) {
      options.baseSide = uint32_t(v);
    } else if (name == "--scale" && parseNumber(text, 1e-6, 1e6, v)) {
      options.finestScale = float(v);
    } else {
      return usage("bad option " + name + " " + text);
    }
  }
  PngPicture picture;
  // A target that cannot be written is refused before the encoding.
  if (!checkOutputTarget(args[1], error)) return failure(error);
  if (!readPng(args[0], 3, picture, error, int(kPictureMaxSide))) return failure(error);
  const std::vector<uint8_t> stream =
      encodePicture(picture.data.data(), picture.width, picture.height, options);
  if (!writeFileSafely(args[1], stream, error)) return failure(error);
  std::printf("%s: %dx%d, %zu bytes\n", args[1].c_str(), picture.width, picture.height, stream.size());
  return 0;
}

// A stream file and its header; false with the message in `error`.
bool readStreamFile(const std::string &path, std::vector<uint8_t> &stream, PictureHeader &header,
                    std::string &error) {
  if (!readFileBounded(path, kMaxStreamBytes, stream, error)) return false;
  // Every stream starts with its name; anything else is some other file.
  if (stream.size() < 4 || std::memcmp(stream.data(), "VKLP", 4) != 0) {
    const std::string kind = fileKind(stream);
    error = path + " is not a VKLP stream (" + (kind.empty() ? "it does not start with VKLP" : kind) + ")";
    return false;
  }
  if (!readPictureHeader(stream.data(), stream.size(), header, &error)) {
    error = path + ": " + error;
    return false;
  }
  if ((header.flags & ~kPictureFlagLuminance) != 0) {
    char flags[11];
    std::snprintf(flags, sizeof flags, "0x%08x", header.flags);
    error = path + ": flags " + flags + " set bits other than bit 0 (luminance planes)";
    return false;
  }
  return true;
}

// Decodes the whole of a stream file into `out`: a stream ends with its last
// plane section. False with the message in `error`.
bool decodeWhole(PictureDecoder *decoder, const std::string &path, const std::vector<uint8_t> &stream,
                 uint8_t *out, size_t outSize, std::string &error) {
  if (!decodePicture(decoder, stream.data(), stream.size(), out, outSize)) {
    error = path + ": " + pictureDecoderError(decoder);
    return false;
  }
  const size_t used = decodedStreamBytes(decoder);
  if (used != stream.size()) {
    error = path + ": " + std::to_string(stream.size() - used) + " bytes follow the last plane section";
    return false;
  }
  return true;
}

int decodeCommand(const std::vector<std::string> &args) {
  if (args.size() != 2) return usage("decode needs IN.vkl and OUT.png");
  std::string error;
  if (!checkOutputName(args[1], error)) return usage(error);
  std::vector<uint8_t> stream;
  PictureHeader header;
  if (!readStreamFile(args[0], stream, header, error)) return failure(error);
  if (header.layout >= 6) return failure(args[0] + ": grey layouts are not written as PNG");
  PictureDecoder *decoder = createPictureDecoder();
  setOutputDepth(decoder, 24);
  setForceRedGreenBlue(decoder, true);  // red, green, blue whatever the stored order
  PngPicture picture;
  picture.width = int(header.width);
  picture.height = int(header.height);
  picture.data.resize(size_t(header.width) * header.height * 3);
  const bool ok = decodeWhole(decoder, args[0], stream, picture.data.data(), picture.data.size(), error);
  destroyPictureDecoder(decoder);
  if (!ok || !writePng(args[1], picture, error)) return failure(error);
  return 0;
}

int infoCommand(const std::vector<std::string> &args) {
  if (args.size() != 1) return usage("info needs IN.vkl");
  std::vector<uint8_t> stream;
  std::string error;
  PictureHeader header;
  if (!readStreamFile(args[0], stream, header, error)) return failure(error);
  PictureDecoder *decoder = createPictureDecoder();
  std::vector<PictureLevelRecord> levels;
  setLevelLog(decoder, &levels);
  setOutputDepth(decoder, 0);
  std::vector<uint8_t> pixels(size_t(header.width) * header.height * 4);
  const bool ok = decodeWhole(decoder, args[0], stream, pixels.data(), pixels.size(), error);
  destroyPictureDecoder(decoder);

  std::printf("%s: %zu bytes\n", args[0].c_str(), stream.size());
  std::printf("picture %ux%u, stored layout %u, flags %u (%s)\n", header.width, header.height, header.layout,
              header.flags,
              (header.flags & kPictureFlagLuminance) ? "Y, red - Y, blue - Y" : "colour components");
  std::map<int, size_t> planeBytes;
  int plane = -1;
  for (const PictureLevelRecord &level : levels) {
    if (level.plane != plane) {
      plane = level.plane;
      std::printf("plane %d (pyramid mode %u)\n  %6s %9s %10s %4s %9s\n", plane, level.pyramidMode, "side",
                  "scale", "coeffs", "K", "bytes");
    }
    std::printf("  %6u %9.4f %10u %4u %9u\n", level.side, double(level.scale), level.count, level.bitPlanes,
                level.payloadBytes + 12);
    planeBytes[plane] += level.payloadBytes + 12;
  }
  for (const auto &[index, bytes] : planeBytes) std::printf("plane %d: %zu bytes in levels\n", index, bytes);
  if (!ok) return failure(error);
  return 0;
}

int run(int argc, char **argv) {
  if (argc < 2) return usage("no command");
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "encode") return encodeCommand(args);
  if (command == "decode") return decodeCommand(args);
  if (command == "info") return infoCommand(args);
  if (command == "--help" || command == "-h") {
    std::printf("%s", kUsage);
    return 0;
  }
  return usage("unknown command " + command);
}

}  // namespace

int main(int argc, char **argv) {
  const int status = run(argc, argv);
  return finishStandardOutput("vklp") ? status : 1;
}
