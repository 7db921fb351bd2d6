// packtool: looks into a texture pack or a mesh pack file with the show's
// own loaders.
//   packtool list FILE              one line per entry
//   packtool extract FILE NAME OUT.png   one texture as PNG
//   packtool sheet FILE OUT.png     every texture on one contact sheet
//   packtool icon FILE NAME SIZE OUT.png  a round SIZE x SIZE icon cut from one texture
// The whole pack is read and checked before anything is printed or written,
// so a damaged pack leaves an earlier OUT.png as it was. A wrong command line
// is one line and the usage, status 2; any other failure one line, status 1.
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
#include "tools/file_kind.h"

namespace {

// Packs are refused above this size before they are read (the shipped texture
// pack is 17 MB).
constexpr size_t kMaxPackBytes = 256u << 20;

// The commands, their arguments after the command word, and the usage made
// from them.
struct Command {
  const char *name;
  const char *arguments;
  int count;
};
constexpr Command kCommands[] = {
    {"list", "FILE", 1},
    {"extract", "FILE NAME OUT.png", 3},
    {"sheet", "FILE OUT.png", 2},
    {"icon", "FILE NAME SIZE OUT.png", 4},
};

std::string usageText() {
  std::string text;
  for (const Command &c : kCommands)
    text +=
        std::string(text.empty() ? "usage: " : "       ") + "packtool " + c.name + " " + c.arguments + "\n";
  return text;
}

int usage(const std::string &message) {
  std::fprintf(stderr, "packtool: %s\n%s", message.c_str(), usageText().c_str());
  return 2;
}

int failure(const std::string &message) {
  std::fprintf(stderr, "packtool: %s\n", message.c_str());
  return 1;
}

// What one run gathers while the loaders walk the pack: the listing, the
// wanted texture, or the contact sheet. Nothing leaves the program before the
// whole pack has been read.
struct Gathered {
  std::vector<std::string> listing;  // one line per entry
  std::string wantedName;
  bool found = false;
  PngPicture wanted;  // RGBA, top row first
  PngPicture sheet;
};
Gathered gathered;

// The pixel buffer of an entry as RGBA, top row first. A bitmap's rows are
// held bottom-up, a compressed picture's top row first.
std::vector<uint8_t> bufferAsRgba(int entry, PixelLayout layout) {
  const int w = pixelBuffer().width, h = pixelBuffer().height;
  const bool bottomUp = !isCompressedName(texturePackName(entry));
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const int bytes = layout == PixelLayout::Rgba ? 4 : 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t *p =
          pixelBuffer().bytes + (static_cast<size_t>(bottomUp ? h - 1 - y : y) * w + x) * bytes;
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
  const TexturePackEntry &e = texturePackEntry(entry);
  const char *name = texturePackName(entry);
  char line[256];
  std::snprintf(line, sizeof line, "%3d  %-14s %-10s %4d x %-4d ", entry, name,
                isCompressedName(name) ? "compressed" : "bitmap", e.width, e.height);
  gathered.listing.push_back(line + flagsOf(e) + "  " + std::to_string(e.dataSize) + " bytes\n");
}

void keepWanted(int entry, int, PixelLayout layout) {
  if (gathered.found || gathered.wantedName != texturePackName(entry)) return;
  gathered.found = true;
  gathered.wanted.width = pixelBuffer().width;
  gathered.wanted.height = pixelBuffer().height;
  gathered.wanted.channels = 4;
  gathered.wanted.data = bufferAsRgba(entry, layout);
}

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

// The icon: the centred square of the picture scaled down to `size` by area
// averaging (each source pixel counts by how much of it an icon pixel
// covers), round: transparent outside the inscribed circle, with an
// anti-aliased edge. The picture's shorter side is at least `size`.
PngPicture makeIcon(const PngPicture &picture, int size) {
  const int w = picture.width, h = picture.height, side = std::min(w, h);
  const int left = (w - side) / 2, top = (h - side) / 2;
  const std::vector<Span> spans = areaSpans(side, size);
  PngPicture icon;
  icon.width = icon.height = size;
  icon.channels = 4;
  icon.data.resize(static_cast<size_t>(size) * size * 4);
  const double centre = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double sum[4] = {0, 0, 0, 0};
      const Span &sy = spans[static_cast<size_t>(y)], &sx = spans[static_cast<size_t>(x)];
      for (size_t j = 0; j < sy.weights.size(); ++j)
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const uint8_t *p = &picture.data[(static_cast<size_t>(top + sy.first + static_cast<int>(j)) * w +
                                            left + sx.first + static_cast<int>(i)) *
                                           4];
          for (int c = 0; c < 4; ++c) sum[c] += sy.weights[j] * sx.weights[i] * p[c];
        }
      // Coverage of the circle: 1 inside, 0 outside, a one-pixel ramp across the edge.
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double coverage = std::clamp(centre - distance + 0.5, 0.0, 1.0);
      uint8_t *q = &icon.data[(static_cast<size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::lround(sum[c]));
      q[3] = static_cast<uint8_t>(std::lround(sum[3] * coverage));
    }
  return icon;
}

// The contact sheet: cells of 128 x 128, alpha shown over a grey checker,
// each with the texture's name on a strip below it.
constexpr int kCell = 128, kColumns = 12, kGap = 4, kLabel = 14, kRowPitch = kCell + kLabel + kGap;

void startSheet() {
  PngPicture &sheet = gathered.sheet;
  sheet.width = kColumns * (kCell + kGap);
  sheet.height = (kTextureCapacity / kColumns + 1) * kRowPitch;
  sheet.channels = 4;
  sheet.data.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
  for (size_t i = 3; i < sheet.data.size(); i += 4) sheet.data[i] = 255;
}

void addToSheet(int entry, int, PixelLayout layout) {
  PngPicture &sheet = gathered.sheet;
  std::vector<uint8_t> rgba = bufferAsRgba(entry, layout);
  const int w = pixelBuffer().width, h = pixelBuffer().height;
  const int scale = std::max((w + kCell - 1) / kCell, (h + kCell - 1) / kCell);
  const int left = (entry % kColumns) * (kCell + kGap), top = (entry / kColumns) * kRowPitch;
  const TextMask label = renderText(texturePackName(entry), Typeface::SansBold, 11, 1);
  for (int y = 0; y < kLabel; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float c = label.at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      uint8_t *q = &sheet.data[(static_cast<size_t>(top + kCell + y) * sheet.width + left + x) * 4];
      q[0] = q[1] = q[2] = static_cast<uint8_t>(40 + 215 * c);
    }
  if (scale == 0) return;  // an empty picture: only its label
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
      uint8_t *q = &sheet.data[(static_cast<size_t>(top + y) * sheet.width + left + x) * 4];
      const int alpha = sum[3] / n;
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<uint8_t>((sum[c] / n * alpha + checker * (255 - alpha)) / 255);
      q[3] = 255;
    }
}

// One reading of the file as a pack: whether it loaded, why not, and how far
// into the file the loader got before it stopped.
struct Reading {
  bool loaded = false;
  std::string error;
  size_t reach = 0;
};

Reading readTextures(const std::vector<uint8_t> &bytes, void (*onImage)(int, int, PixelLayout)) {
  setResourceOverride(kTexturePackResource, bytes.data(), bytes.size());
  resetTextureRegistry();
  Reading reading;
  reading.loaded = readTexturePack(nullptr, onImage, &reading.error);
  reading.reach = resourceCursor();
  return reading;
}

Reading readMeshes(const std::vector<uint8_t> &bytes) {
  setResourceOverride(kMeshPackResource, bytes.data(), bytes.size());
  resetTextureRegistry();
  Reading reading;
  reading.loaded = loadMeshPack(&reading.error);
  reading.reach = resourceCursor();
  return reading;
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

// The wanted texture, written as OUT.png itself or as its icon.
int writeWanted(const std::string &pack, const std::string &out, int iconSize) {
  const std::string &name = gathered.wantedName;
  const PngPicture &picture = gathered.wanted;
  if (!gathered.found) return failure("no texture \"" + name + "\" in " + pack);
  const std::string size = std::to_string(picture.width) + " x " + std::to_string(picture.height);
  if (picture.width == 0 || picture.height == 0) return failure(name + " is " + size + ", an empty picture");
  if (std::min(picture.width, picture.height) < iconSize)
    return failure(name + " is " + size + ", smaller than the icon");
  std::string error;
  if (!writePng(out, iconSize > 0 ? makeIcon(picture, iconSize) : picture, error)) return failure(error);
  return 0;
}

// "icon"'s SIZE: a whole number from 16 to 1024, else 0.
int iconSizeOf(const std::string &text) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int size = std::stoi(text);
  return size >= 16 && size <= 1024 ? size : 0;
}

int run(int argc, char **argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (argc < 2) return usage("no command");
  const std::string command = argv[1];
  const Command *known = nullptr;
  for (const Command &c : kCommands)
    if (command == c.name) known = &c;
  if (!known) return usage("unknown command '" + command + "'");
  if (argc - 2 != known->count) return usage(command + " takes " + known->arguments);
  const std::string pack = argv[2];
  const std::string out = command == "list" ? "" : argv[argc - 1];
  if (pack.empty()) return usage("the pack file name is empty");
  if (command != "list" && out.empty()) return usage("the output file name is empty");
  std::string error;
  if (!out.empty() && !checkOutputName(out, error)) return usage(error);
  int iconSize = 0;
  if (command == "icon" && (iconSize = iconSizeOf(argv[4])) == 0)
    return usage(std::string("icon size '") + argv[4] + "' is not a number from 16 to 1024");

  // A target that cannot be written is refused before the pack is read.
  if (!out.empty() && !checkOutputTarget(out, error)) return failure(error);
  std::vector<uint8_t> bytes;
  if (!readFileBounded(pack, kMaxPackBytes, bytes, error)) return failure(error);

  Reading textures;
  if (command == "list") {
    textures = readTextures(bytes, listTexture);
    // Line by line: a standard output that fails then still has the last
    // line buffered, and its flush at the end says why.
    if (textures.loaded)
      for (const std::string &line : gathered.listing) std::fputs(line.c_str(), stdout);
  } else if (command == "sheet") {
    startSheet();
    textures = readTextures(bytes, addToSheet);
    gathered.sheet.height = ((texturePackEntryCount() + kColumns - 1) / kColumns) * kRowPitch;
    if (textures.loaded && !writePng(out, gathered.sheet, error)) return failure(error);
  } else {
    gathered.wantedName = argv[3];
    textures = readTextures(bytes, keepWanted);
    if (textures.loaded) return writeWanted(pack, out, iconSize);
  }
  if (textures.loaded) return 0;

  // Not a texture pack. A mesh pack is listed; otherwise the file is taken
  // for the kind it reads furthest as (a damaged mesh pack stops within its
  // first bytes as a texture pack), and that reading's error is the answer.
  const Reading meshes = readMeshes(bytes);
  if (meshes.loaded && command == "list") {
    listMeshes();
    return 0;
  }
  if (meshes.loaded) return failure(pack + " is a mesh pack; " + command + " reads texture packs");
  // Read as neither past its count and first directory entry, the file is
  // some other kind: said so, not in the words of a pack's header.
  auto atStart = [](const Reading &r) {
    return r.error.find(", header: ") != std::string::npos ||
           r.error.find(", directory entry 0: ") != std::string::npos;
  };
  if (atStart(textures) && atStart(meshes)) {
    const std::string kind = fileKind(bytes);
    return failure(pack + " is not a texture pack or a mesh pack (" +
                   (kind.empty() ? "its first bytes are no pack's directory" : kind) + ")");
  }
  return failure(pack + ": " + (meshes.reach > textures.reach ? meshes.error : textures.error));
}

}  // namespace

int main(int argc, char **argv) {
  const int status = run(argc, argv);
  return finishStandardOutput("packtool") ? status : 1;
}
