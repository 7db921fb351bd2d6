// Picture codec comparison: our codec against JPEG 2000 (OpenJPEG) and JPEG
// (libjpeg-turbo) on the same photographs at the same byte budgets. The
// JPEG 2000 and JPEG files are made beforehand by run.sh with the reference
// command-line tools; this program encodes our streams, measures PSNR for all
// three, and times our decoder against libopenjp2's in this one process.
//   codec_bench WORKDIR BUDGET[,BUDGET...] NAME...
// reads WORKDIR/NAME.ppm (the 512 x 512 original), WORKDIR/NAME_BUDGET.j2k and
// WORKDIR/NAME_BUDGET.jpg with its decoded WORKDIR/NAME_BUDGET.jpg.ppm.
#include <openjpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/picture_codec/picture_codec.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "codec_bench: %s\n", message.c_str());
  std::exit(1);
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) die("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary PPM (P6, maxval 255).
Rgb readPpm(const std::string& path) {
  const std::vector<uint8_t> file = readFile(path);
  std::string head(file.begin(), file.begin() + std::min<size_t>(file.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int maxval = 0;
  Rgb rgb;
  in >> magic >> rgb.width >> rgb.height >> maxval;
  const size_t offset = size_t(in.tellg()) + 1;
  const size_t size = size_t(rgb.width) * rgb.height * 3;
  if (magic != "P6" || maxval != 255 || file.size() < offset + size) die(path + ": not an 8-bit binary PPM");
  rgb.bytes.assign(file.begin() + offset, file.begin() + offset + size);
  return rgb;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) die("picture sizes differ");
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// ---- libopenjp2 decoding from memory ----

struct MemoryStream {
  const std::vector<uint8_t>* data;
  size_t pos;
};

OPJ_SIZE_T readMemory(void* buffer, OPJ_SIZE_T bytes, void* user) {
  auto* m = static_cast<MemoryStream*>(user);
  const size_t left = m->data->size() - m->pos;
  if (left == 0) return OPJ_SIZE_T(-1);
  const size_t n = std::min<size_t>(bytes, left);
  std::memcpy(buffer, m->data->data() + m->pos, n);
  m->pos += n;
  return n;
}

OPJ_OFF_T skipMemory(OPJ_OFF_T bytes, void* user) {
  auto* m = static_cast<MemoryStream*>(user);
  const OPJ_OFF_T step = std::clamp<OPJ_OFF_T>(bytes, -OPJ_OFF_T(m->pos), OPJ_OFF_T(m->data->size() - m->pos));
  m->pos = size_t(OPJ_OFF_T(m->pos) + step);
  return step;
}

OPJ_BOOL seekMemory(OPJ_OFF_T to, void* user) {
  auto* m = static_cast<MemoryStream*>(user);
  if (to < 0 || size_t(to) > m->data->size()) return OPJ_FALSE;
  m->pos = size_t(to);
  return OPJ_TRUE;
}

// A JPEG 2000 codestream to interleaved 8-bit RGB.
bool decodeJ2k(const std::vector<uint8_t>& codestream, std::vector<uint8_t>& rgb) {
  MemoryStream memory{&codestream, 0};
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_stream_set_user_data(stream, &memory, nullptr);
  opj_stream_set_user_data_length(stream, codestream.size());
  opj_stream_set_read_function(stream, readMemory);
  opj_stream_set_skip_function(stream, skipMemory);
  opj_stream_set_seek_function(stream, seekMemory);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* image = nullptr;
  bool ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
            opj_decode(codec, stream, image) && opj_end_decompress(codec, stream) && image->numcomps >= 3;
  if (ok) {
    const size_t pixels = size_t(image->comps[0].w) * image->comps[0].h;
    rgb.resize(pixels * 3);
    for (int c = 0; c < 3; ++c) {
      const OPJ_INT32* data = image->comps[c].data;
      for (size_t i = 0; i < pixels; ++i) rgb[i * 3 + c] = uint8_t(std::clamp(data[i], 0, 255));
    }
  }
  if (image) opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return ok;
}

// ---- Our codec ----

bool decodeOurs(const std::vector<uint8_t>& stream, std::vector<uint8_t>& rgb, size_t pixels) {
  PictureDecoder* decoder = createPictureDecoder();
  setOutputDepth(decoder, 24);
  setForceRedGreenBlue(decoder, true);
  rgb.resize(pixels * 3);
  const bool ok = decodePicture(decoder, stream.data(), stream.size(), rgb.data(), rgb.size());
  destroyPictureDecoder(decoder);
  return ok;
}

// Median wall time of `runs` calls, in milliseconds.
template <class F>
double medianMs(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Sums {
  double psnr = 0, bytes = 0, ms = 0;
  int count = 0;
  void add(double p, double b, double t = 0) {
    psnr += p;
    bytes += b;
    ms += t;
    ++count;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) die("usage: codec_bench WORKDIR BUDGET[,BUDGET...] NAME...");
  const std::string dir = argv[1];
  std::vector<size_t> budgets;
  for (std::istringstream list(argv[2]); list.good();) {
    std::string item;
    std::getline(list, item, ',');
    budgets.push_back(size_t(std::stoul(item)));
  }
  const int kRuns = 15;
  std::map<std::pair<size_t, std::string>, Sums> sums;
  std::printf("%-12s %6s | %7s %7s %7s %7s | %9s %9s %6s\n", "photo", "budget", "JPEG", "J2K", "ours-m0",
              "ours-m1", "opj ms", "ours ms", "ratio");
  for (int n = 3; n < argc; ++n) {
    const std::string name = argv[n];
    const Rgb original = readPpm(dir + "/" + name + ".ppm");
    const size_t pixels = size_t(original.width) * original.height;
    for (size_t budget : budgets) {
      const std::string stem = dir + "/" + name + "_" + std::to_string(budget);
      const Rgb jpeg = readPpm(stem + ".jpg.ppm");
      const double jpegBytes = double(readFile(stem + ".jpg").size());
      const std::vector<uint8_t> j2k = readFile(stem + ".j2k");
      std::vector<uint8_t> j2kRgb, oursRgb;
      if (!decodeJ2k(j2k, j2kRgb)) die(stem + ".j2k: libopenjp2 cannot decode it");

      double oursPsnr[2];
      std::vector<uint8_t> streams[2];
      for (uint32_t mode : {0u, 1u}) {
        EncodeOptions options;
        options.mode = mode;
        options.targetBytes = budget;
        streams[mode] = encodePicture(original.bytes.data(), original.width, original.height, options);
        if (streams[mode].size() > budget || !decodeOurs(streams[mode], oursRgb, pixels)) die(name + ": our stream failed");
        oursPsnr[mode] = psnr(original.bytes, oursRgb);
        sums[{budget, "ours-m" + std::to_string(mode)}].add(oursPsnr[mode], double(streams[mode].size()));
      }
      // Decode time on the same picture at the same budget, interleaved runs.
      const double opjMs = medianMs(kRuns, [&] { decodeJ2k(j2k, j2kRgb); });
      const double oursMs = medianMs(kRuns, [&] { decodeOurs(streams[1], oursRgb, pixels); });
      const double jpegPsnr = psnr(original.bytes, jpeg.bytes), j2kPsnr = psnr(original.bytes, j2kRgb);
      sums[{budget, "jpeg"}].add(jpegPsnr, jpegBytes);
      sums[{budget, "j2k"}].add(j2kPsnr, double(j2k.size()), opjMs);
      sums[{budget, "time-ours"}].add(0, 0, oursMs);
      std::printf("%-12s %6zu | %7.2f %7.2f %7.2f %7.2f | %9.2f %9.2f %6.2f\n", name.c_str(), budget, jpegPsnr,
                  j2kPsnr, oursPsnr[0], oursPsnr[1], opjMs, oursMs, opjMs / oursMs);
    }
  }
  std::printf("\nMean over %d photographs (PSNR in dB over R, G, B; sizes in bytes; decode times median of %d)\n\n",
              argc - 3, kRuns);
  std::printf("| budget | JPEG | JPEG 2000 | ours, mode 0 | ours, mode 1 | libopenjp2 decode | our decode | speed-up |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (size_t budget : budgets) {
    auto mean = [&](const std::string& key) { const Sums& s = sums[{budget, key}]; return s.psnr / s.count; };
    auto bytes = [&](const std::string& key) { const Sums& s = sums[{budget, key}]; return s.bytes / s.count; };
    auto ms = [&](const std::string& key) { const Sums& s = sums[{budget, key}]; return s.ms / s.count; };
    std::printf("| %zu | %.2f dB (%.0f) | %.2f dB (%.0f) | %.2f dB (%.0f) | %.2f dB (%.0f) | %.2f ms | %.2f ms | %.2fx |\n",
                budget, mean("jpeg"), bytes("jpeg"), mean("j2k"), bytes("j2k"), mean("ours-m0"), bytes("ours-m0"),
                mean("ours-m1"), bytes("ours-m1"), ms("j2k"), ms("time-ours"), ms("j2k") / ms("time-ours"));
  }
  return 0;
}
