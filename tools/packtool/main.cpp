// packtool: looks into a texture pack or a mesh pack file with the show's
// own loaders.
//   packtool list FILE              one line per entry
//   packtool extract FILE NAME OUT.png   one texture as PNG
//   packtool sheet FILE OUT.png     every texture on one contact sheet
//   packtool icon FILE NAME SIZE OUT.png  a round SIZE x SIZE icon cut from one texture
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/mesh_pack.h"
#include "assets/resource_stream.h"
#include "assets/texture_pack.h"
#include "platform/png_file.h"
#include "platform/safe_file.h"
#include "tools/art/text_art.h"

namespace {

// Packs are refused above this size before they are read (the shipped texture
// pack is 17 MB).
constexpr size_t kMaxPackBytes = 256u << 20;

const char *kUsage =
    "usage: packtool list FILE\n"
    "       packtool extract FILE NAME OUT.png\n"
    "       packtool sheet FILE OUT.png\n"
    "       packtool icon FILE NAME SIZE OUT.png\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The pixel buffer of an entry as RGBA, top row first. A bitmap's rows are
// held bottom-up, a compressed picture's top row first.
std::vector<uint8_t> bufferAsRgba(int entry, PixelLayout layout) {
  const int w = pixelBuffer.width, h = pixelBuffer.height;
  const bool bottomUp = !isCompressedName(texturePackNames[entry]);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const int bytes = layout == PixelLayout::Rgba ? 4 : 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t *p = pixelBuffer.bytes + (static_cast<size_t>(bottomUp ? h - 1 - y : y) * w + x) * bytes;
      uint8_t *q = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      q[0] = layout == PixelLayout::Bgr ? p[2] : p[0];
      q[1] = p[1];
      q[2] = layout == PixelLayout::Bgr ? p[0] : p[2];
      q[3] = bytes == 4 ? p[3] : 255;
    }
  return rgba;
}

std::string flagsOf(const TexturePackEntry &e) {
  std::string flags;
  auto add = [&flags](const std::string &f) { flags += (flags.empty() ? "" : ",") + f; };
  if (e.frameCount != 0)
    add("frames=" + std::to_string(e.frameCount) + "x" + std::to_string(e.framePeriod) + "ms/" +
        (e.frameCombine == 0 ? "modulate" : "add") + ":" + e.frameNames[0] + ".." +
        e.frameNames[e.frameCount - 1]);
  if (e.mipmapFlag) add("mipmap");
  if (e.greyscaleFlag == 1) add("greyscale");
  if (e.constantAlphaFlag == 1) add("alpha=" + std::to_string(e.alphaValue));
  if (e.inverseLuminanceFlag == 1) add("inverse-luminance");
  if (e.colourKeyFlag == 1)
    add("colour-key=(" + std::to_string(e.keyRed) + "," + std::to_string(e.keyGreen) + "," +
        std::to_string(e.keyBlue) + ")");
  return flags.empty() ? "-" : flags;
}

void listTexture(int entry, int, PixelLayout) {
  const TexturePackEntry &e = texturePackEntries[entry];
  const char *name = texturePackNames[entry];
  std::printf("%3d  %-14s %-10s %4d x %-4d %-s  %d bytes\n", entry, name,
              isCompressedName(name) ? "compressed" : "bitmap", e.width, e.height, flagsOf(e).c_str(),
              e.dataSize);
}

std::string wantedName;
std::string outputPath;
bool written = false;
std::string writeError;

void extractTexture(int entry, int, PixelLayout layout) {
  if (written || wantedName != texturePackNames[entry]) return;
  std::vector<uint8_t> rgba = bufferAsRgba(entry, layout);
  written = writePng(outputPath, pixelBuffer.width, pixelBuffer.height, rgba.data(), writeError);
  if (!written && writeError.empty()) writeError = "cannot write " + outputPath;
}

// The icon: the centred square of the texture scaled down to iconSize by
// area averaging (each source pixel counts by how much of it an icon pixel
// covers), round: transparent outside the inscribed circle, with an
// anti-aliased edge.
int iconSize = 0;

// For each of `to` cells over `from` source pixels: the first source pixel
// and the weights of the pixels it covers (summing to 1).
struct Span {
  int first = 0;
  std::vector<double> weights;
};
std::vector<Span> areaSpans(int from, int to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * step, end = (i + 1) * step;
    Span &span = spans[static_cast<size_t>(i)];
    span.first = static_cast<int>(start);
    for (int p = span.first; p < end && p < from; ++p)
      span.weights.push_back((std::min(end, p + 1.0) - std::max(start, static_cast<double>(p))) / step);
  }
  return spans;
}

void makeIcon(int entry, int, PixelLayout layout) {
  if (written || wantedName != texturePackNames[entry]) return;
  const std::vector<uint8_t> rgba = bufferAsRgba(entry, layout);
  const int w = pixelBuffer.width, h = pixelBuffer.height, side = std::min(w, h);
  if (side < iconSize) {
    writeError =
        wantedName + " is " + std::to_string(w) + "x" + std::to_string(h) + ", smaller than the icon";
    return;
  }
  const int left = (w - side) / 2, top = (h - side) / 2;
  const std::vector<Span> spans = areaSpans(side, iconSize);
  std::vector<uint8_t> icon(static_cast<size_t>(iconSize) * iconSize * 4);
  const double centre = iconSize / 2.0;
  for (int y = 0; y < iconSize; ++y)
    for (int x = 0; x < iconSize; ++x) {
      double sum[4] = {0, 0, 0, 0};
      const Span &sy = spans[static_cast<size_t>(y)], &sx = spans[static_cast<size_t>(x)];
      for (size_t j = 0; j < sy.weights.size(); ++j)
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const uint8_t *p = &rgba[(static_cast<size_t>(top + sy.first + static_cast<int>(j)) * w + left +
                                    sx.first + static_cast<int>(i)) *
                                   4];
          for (int c = 0; c < 4; ++c) sum[c] += sy.weights[j] * sx.weights[i] * p[c];
        }
      // Coverage of the circle: 1 inside, 0 outside, a one-pixel ramp across the edge.
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double coverage = std::clamp(centre - distance + 0.5, 0.0, 1.0);
      uint8_t *q = &icon[(static_cast<size_t>(y) * iconSize + x) * 4];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::lround(sum[c]));
      q[3] = static_cast<uint8_t>(std::lround(sum[3] * coverage));
    }
  written = writePng(outputPath, iconSize, iconSize, icon.data(), writeError);
  if (!written && writeError.empty()) writeError = "cannot write " + outputPath;
}

// The contact sheet: cells of 128 x 128, alpha shown over a grey checker,
// each with the texture's name on a strip below it.
constexpr int kCell = 128, kColumns = 12, kGap = 4, kLabel = 14, kRowPitch = kCell + kLabel + kGap;
std::vector<uint8_t> sheet;
int sheetWidth = 0, sheetHeight = 0;

void addToSheet(int entry, int, PixelLayout layout) {
  std::vector<uint8_t> rgba = bufferAsRgba(entry, layout);
  const int w = pixelBuffer.width, h = pixelBuffer.height;
  const int scale = std::max((w + kCell - 1) / kCell, (h + kCell - 1) / kCell);
  const int left = (entry % kColumns) * (kCell + kGap), top = (entry / kColumns) * kRowPitch;
  const TextMask label = renderText(texturePackNames[entry], Typeface::SansBold, 11, 1);
  for (int y = 0; y < kLabel; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float c = label.at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      uint8_t *q = &sheet[(static_cast<size_t>(top + kCell + y) * sheetWidth + left + x) * 4];
      q[0] = q[1] = q[2] = static_cast<uint8_t>(40 + 215 * c);
    }
  for (int y = 0; y < h / scale; ++y)
    for (int x = 0; x < w / scale; ++x) {
      // Box filter over scale x scale source pixels.
      int sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < scale; ++sy)
        for (int sx = 0; sx < scale; ++sx)
          for (int c = 0; c < 4; ++c)
            sum[c] += rgba[(static_cast<size_t>(y * scale + sy) * w + x * scale + sx) * 4 + c];
      const int n = scale * scale;
      const int checker = ((x / 8 + y / 8) % 2) ? 90 : 60;
      uint8_t *q = &sheet[(static_cast<size_t>(top + y) * sheetWidth + left + x) * 4];
      const int alpha = sum[3] / n;
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<uint8_t>((sum[c] / n * alpha + checker * (255 - alpha)) / 255);
      q[3] = 255;
    }
}

bool loadTextures(const std::vector<uint8_t> &bytes, void (*onImage)(int, int, PixelLayout),
                  std::string &error) {
  setResourceOverride(kTexturePackResource, bytes.data(), bytes.size());
  resetTextureRegistry();
  return readTexturePack(nullptr, onImage, &error);
}

bool loadMeshes(const std::vector<uint8_t> &bytes, std::string &error) {
  setResourceOverride(kMeshPackResource, bytes.data(), bytes.size());
  resetTextureRegistry();
  return loadMeshPack(&error);
}

void listMeshes() {
  for (int i = 0; i < meshTable.meshCount; ++i) {
    const Mesh &m = meshTable.meshes[i];
    std::string materials;
    size_t bytes = 8 + 16 * static_cast<size_t>(m.vertexCount) + 6 * static_cast<size_t>(m.faceCount);
    for (int j = 1; j <= m.materialCount; ++j) {
      materials += std::string(j > 1 ? "," : "") + m.materials[j].name + "@" +
                   std::to_string(m.materials[j].startFace);
      bytes += 3 + std::strlen(m.materials[j].name);
    }
    std::printf(
        "%3d  %-10s mesh  %5d triangles %5d vertices  cull=%d colour=(%d,%d,%d) centre=%d%d%d %s  %zu "
        "bytes\n",
        i, m.meshName, m.faceCount, m.vertexCount, m.cullFlag, m.colour[0], m.colour[1], m.colour[2],
        m.centreModeX, m.centreModeY, m.centreModeZ, materials.empty() ? "-" : materials.c_str(), bytes);
  }
}

int run(int argc, char **argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) return usage();
  const std::string command = argv[1];
  if (!((command == "list" && argc == 3) || (command == "extract" && argc == 5) ||
        (command == "sheet" && argc == 4) || (command == "icon" && argc == 6)))
    return usage();
  if (command == "icon") {
    const std::string size = argv[4];
    if (size.empty() || size.size() > 4 || size.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(size) < 16 || std::stoi(size) > 1024) {
      std::fprintf(stderr, "packtool: icon size '%s' is not a number from 16 to 1024\n", argv[4]);
      return 2;
    }
    iconSize = std::stoi(size);
  }
  std::vector<uint8_t> bytes;
  std::string textureError, meshError;
  // A target that cannot be written is refused before the pack is read.
  if (command != "list" && !checkOutputTarget(argv[argc - 1], textureError)) {
    std::fprintf(stderr, "packtool: %s\n", textureError.c_str());
    return 1;
  }
  if (!readFileBounded(argv[2], kMaxPackBytes, bytes, textureError)) {
    std::fprintf(stderr, "packtool: %s\n", textureError.c_str());
    return 1;
  }

  if (command == "list") {
    if (loadTextures(bytes, listTexture, textureError)) return 0;
    if (loadMeshes(bytes, meshError)) {
      listMeshes();
      return 0;
    }
  } else if (command == "extract" || command == "icon") {
    wantedName = argv[3];
    outputPath = argv[command == "icon" ? 5 : 4];
    if (loadTextures(bytes, command == "icon" ? makeIcon : extractTexture, textureError)) {
      if (written) return 0;
      std::fprintf(stderr, "packtool: %s\n",
                   writeError.empty() ? ("no texture \"" + wantedName + "\" in " + argv[2]).c_str()
                                      : writeError.c_str());
      return 1;
    }
  } else {
    sheetHeight = 0;
    sheetWidth = kColumns * (kCell + kGap);
    sheet.assign(static_cast<size_t>(sheetWidth) * (kTextureCapacity / kColumns + 1) * kRowPitch * 4, 0);
    for (size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
    if (loadTextures(bytes, addToSheet, textureError)) {
      sheetHeight = ((texturePackEntryCount + kColumns - 1) / kColumns) * kRowPitch;
      std::string error;
      if (writePng(argv[3], sheetWidth, sheetHeight, sheet.data(), error)) return 0;
      std::fprintf(stderr, "packtool: %s\n", error.c_str());
      return 1;
    }
  }
  // Neither pack format fits: say why for both.
  if (meshError.empty() && command == "list") loadMeshes(bytes, meshError);
  std::fprintf(stderr, "packtool: %s is not a pack: as a %s; as a %s\n", argv[2], textureError.c_str(),
               meshError.empty() ? "mesh pack, only listing reads meshes" : meshError.c_str());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  const int status = run(argc, argv);
  return finishStandardOutput("packtool") ? status : 1;
}
