// Picture codec comparison: our codec against JPEG 2000 (OpenJPEG) and JPEG
// (libjpeg-turbo) on the same photographs at the same byte budgets. The
// JPEG 2000 and JPEG files are made beforehand by run.sh with the reference
// command-line tools; this program encodes our streams, measures PSNR for all
// three, and times our decoder against libopenjp2's in this one process.
//   codec_bench WORKDIR BUDGET[,BUDGET...] NAME...
// reads WORKDIR/NAME.ppm (the 512 x 512 original), WORKDIR/NAME_BUDGET.j2k
// (opj_compress's default 5/3 wavelet), WORKDIR/NAME_BUDGET_97.j2k (its 9/7
// wavelet) and WORKDIR/NAME_BUDGET.jpg with its decoded NAME_BUDGET.jpg.ppm.
#include <openjpeg.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/picture_codec/picture_codec.h"
#include "tools/picture_encoder/picture_encoder.h"

namespace {

// Pixels are packed three bytes each with no row padding, so a picture from readPpm has exactly
// width * height * 3 bytes. The PSNR and the encoder call both rely on that.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

// Ends the process with status 1, so the functions that call it need no error path of their own
// and a calling script can notice the failure.
[[noreturn]] void die(const std::string &message) {
  std::fprintf(stderr, "codec_bench: %s\n", message.c_str());
  std::exit(1);
}

// Only a file that cannot be opened is fatal here. An empty one comes back as an empty vector and
// is left to the caller's checks.
std::vector<uint8_t> readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) die("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary PPM (P6, maxval 255).
Rgb readPpm(const std::string &path) {
  const std::vector<uint8_t> file = readFile(path);
  // Only the first 64 bytes are parsed as text, which avoids copying the pixels into the string
  // stream. A header that does not parse within them leaves maxval at 0 and is refused below.
  std::string head(file.begin(), file.begin() + std::min<size_t>(file.size(), 64));
  std::istringstream in(head);
  std::string magic;
  int maxval = 0;
  Rgb rgb;
  in >> magic >> rgb.width >> rgb.height >> maxval;
  // Exactly one whitespace byte separates maxval from the pixels. For "P6\n512 512\n255\n" the
  // stream stops at 14, after the last digit, and the pixels start at 15.
  const size_t offset = size_t(in.tellg()) + 1;
  const size_t size = size_t(rgb.width) * rgb.height * 3;
  // The size test must come before the copy, which would otherwise run past the end of the file.
  // Extra bytes after the pixels are ignored.
  if (magic != "P6" || maxval != 255 || file.size() < offset + size) die(path + ": not an 8-bit binary PPM");
  rgb.bytes.assign(file.begin() + offset, file.begin() + offset + size);
  return rgb;
}

// Pools the squared error of all bytes, so red, green and blue weigh the same. If every byte is
// off by 1, sum equals the byte count and the result is 10 * log10(65025), about 48.13 dB.
// Identical pictures give 99 instead of infinity, which keeps the means finite.
double psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  if (a.size() != b.size()) die("picture sizes differ");
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// ---- libopenjp2 decoding from memory ----

struct MemoryStream {
  // Borrowed, not owned: the vector must outlive the stream. The three callbacks below keep pos
  // between 0 and the vector's size, so the subtractions cannot wrap.
  const std::vector<uint8_t> *data;
  size_t pos;
};

OPJ_SIZE_T readMemory(void *buffer, OPJ_SIZE_T bytes, void *user) {
  auto *m = static_cast<MemoryStream *>(user);
  const size_t left = m->data->size() - m->pos;
  // OpenJPEG expects -1 cast to its unsigned size type as the end of the data, not 0.
  if (left == 0) return OPJ_SIZE_T(-1);
  const size_t n = std::min<size_t>(bytes, left);
  std::memcpy(buffer, m->data->data() + m->pos, n);
  m->pos += n;
  return n;
}

OPJ_OFF_T skipMemory(OPJ_OFF_T bytes, void *user) {
  auto *m = static_cast<MemoryStream *>(user);
  // Clamps the move at both ends and returns the distance really moved: with 100 bytes and pos 90,
  // a skip of 20 moves 10.
  const OPJ_OFF_T step =
      std::clamp<OPJ_OFF_T>(bytes, -OPJ_OFF_T(m->pos), OPJ_OFF_T(m->data->size() - m->pos));
  m->pos = size_t(OPJ_OFF_T(m->pos) + step);
  return step;
}

OPJ_BOOL seekMemory(OPJ_OFF_T to, void *user) {
  auto *m = static_cast<MemoryStream *>(user);
  // The sign is tested before the cast, which would turn a negative offset into a huge one.
  // Seeking to the very end is allowed; the next read then reports the end.
  if (to < 0 || size_t(to) > m->data->size()) return OPJ_FALSE;
  m->pos = size_t(to);
  return OPJ_TRUE;
}

// A JPEG 2000 codestream to interleaved 8-bit RGB.
bool decodeJ2k(const std::vector<uint8_t> &codestream, std::vector<uint8_t> &rgb) {
  MemoryStream memory{&codestream, 0};
  opj_stream_t *stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  // The stream keeps a pointer to the local `memory`, so it has to be destroyed before this
  // function returns. The null is the free callback: there is nothing to release.
  opj_stream_set_user_data(stream, &memory, nullptr);
  opj_stream_set_user_data_length(stream, codestream.size());
  opj_stream_set_read_function(stream, readMemory);
  opj_stream_set_skip_function(stream, skipMemory);
  opj_stream_set_seek_function(stream, seekMemory);
  // OPJ_CODEC_J2K reads a bare codestream, not one wrapped in the JP2 file format.
  opj_codec_t *codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t *image = nullptr;
  // Each step runs only if the one before succeeded, so image is set by the time numcomps is read.
  // A failure skips the copy but still reaches the clean-up.
  bool ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
            opj_decode(codec, stream, image) && opj_end_decompress(codec, stream) && image->numcomps >= 3;
  if (ok) {
    // Component 0 gives the size for all three planes, so they must share it. Components after the
    // third are ignored.
    const size_t pixels = size_t(image->comps[0].w) * image->comps[0].h;
    rgb.resize(pixels * 3);
    for (int c = 0; c < 3; ++c) {
      const OPJ_INT32 *data = image->comps[c].data;
      // Interleaves the separate planes. Lossy reconstruction can overshoot the 8-bit range, and
      // without the clamp a 260 would wrap to 4 instead of becoming 255.
      for (size_t i = 0; i < pixels; ++i) rgb[i * 3 + c] = uint8_t(std::clamp(data[i], 0, 255));
    }
  }
  // The image is still null when reading the header failed early.
  if (image) opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return ok;
}

// ---- Our codec ----

bool decodeOurs(const std::vector<uint8_t> &stream, std::vector<uint8_t> &rgb, size_t pixels) {
  // The caller supplies the pixel count, taken from the original. Red-green-blue order is forced
  // because psnr compares byte by byte with the PPM data.
  PictureDecoder *decoder = createPictureDecoder();
  setOutputDepth(decoder, 24);
  setForceRedGreenBlue(decoder, true);
  rgb.resize(pixels * 3);
  const bool ok = decodePicture(decoder, stream.data(), stream.size(), rgb.data(), rgb.size());
  destroyPictureDecoder(decoder);
  return ok;
}

// Thread CPU time in milliseconds: under a busy machine it still counts only
// this decoder's work (page faults included).
double cpuMs() {
  // Only differences between two calls matter. This clock belongs to the calling thread, so work
  // done on other threads would not be counted.
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Best of `rounds` rounds; each round runs every decoder once, so all of them
// meet the same machine state.
std::vector<double> bestTimesMs(int rounds, const std::vector<std::function<void()>> &decoders) {
  // The huge start value is replaced by the first round's time.
  std::vector<double> best(decoders.size(), 1e30);
  for (int round = 0; round < rounds; ++round)
    for (size_t d = 0; d < decoders.size(); ++d) {
      const double start = cpuMs();
      decoders[d]();
      // The minimum is kept because disturbances such as cold caches add time to a run.
      best[d] = std::min(best[d], cpuMs() - start);
    }
  return best;
}

struct Mean {
  double sum = 0;
  int count = 0;
  void add(double v) {
    sum += v;
    ++count;
  }
  // Zero without samples, which avoids dividing by zero.
  double value() const { return count ? sum / count : 0; }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) die("usage: codec_bench WORKDIR BUDGET[,BUDGET...] NAME...");
  // malloc keeps what is freed, so libopenjp2 reuses warm memory from one run
  // to the next; our decoder maps its large planes itself and pays their page
  // faults on every run. The comparison leans towards libopenjp2, not us.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const std::string dir = argv[1];
  std::vector<size_t> budgets;
  // Reading the last item hits the end of the text, so good() turns false and the loop stops:
  // "20000,40000" gives two budgets. An item that is not a number makes stoul throw.
  for (std::istringstream list(argv[2]); list.good();) {
    std::string item;
    std::getline(list, item, ',');
    budgets.push_back(size_t(std::stoul(item)));
  }
  const int kRounds = 15;
  // Per budget: PSNR and bytes of each coder, decode times of each decoder.
  const char *coders[] = {"JPEG", "J2K 5/3", "J2K 9/7", "ours m0", "ours m1"};
  // This order is the index d of streams, decoded, runs and times. The coders list has JPEG in
  // front, so its indices are one higher; JPEG decoding is not timed.
  const char *decoders[] = {"opj 5/3", "opj 9/7", "ours m0", "ours m1"};
  std::map<size_t, std::array<Mean, 5>> quality, bytes;
  std::map<size_t, std::array<Mean, 4>> times;
  std::printf("%-10s %6s |", "photo", "budget");
  for (const char *c : coders) std::printf(" %8s", c);
  std::printf(" |");
  for (const char *d : decoders) std::printf(" %8s", d);
  std::printf("  (PSNR dB | decode ms)\n");
  for (int n = 3; n < argc; ++n) {
    const std::string name = argv[n];
    const Rgb original = readPpm(dir + "/" + name + ".ppm");
    const size_t pixels = size_t(original.width) * original.height;
    for (size_t budget : budgets) {
      const std::string stem = dir + "/" + name + "_" + std::to_string(budget);
      // The two files fill slots 0 and 1; the encoder loop fills slot 2 for mode 0 and slot 3 for
      // mode 1.
      std::vector<uint8_t> streams[4] = {readFile(stem + ".j2k"), readFile(stem + "_97.j2k")};
      for (uint32_t mode : {0u, 1u}) {
        EncodeOptions options;
        options.mode = mode;
        options.targetBytes = budget;
        streams[2 + mode] = encodePicture(original.bytes.data(), original.width, original.height, options);
        // A smaller stream is accepted, and the sizes of the ready-made files are not checked,
        // which is why the summary prints mean bytes beside each PSNR.
        if (streams[2 + mode].size() > budget) die(name + ": our stream is over budget");
      }
      std::vector<uint8_t> decoded[4];
      // This untimed pass proves that every stream decodes and sizes the output vectors, so the
      // timed runs reuse their storage.
      for (int d = 0; d < 4; ++d) {
        const bool ok =
            d < 2 ? decodeJ2k(streams[d], decoded[d]) : decodeOurs(streams[d], decoded[d], pixels);
        if (!ok) die(stem + ": " + decoders[d] + " cannot decode its stream");
      }
      // Must follow the order of coders. JPEG is measured from its already decoded PPM.
      const double psnrs[5] = {psnr(original.bytes, readPpm(stem + ".jpg.ppm").bytes),
                               psnr(original.bytes, decoded[0]), psnr(original.bytes, decoded[1]),
                               psnr(original.bytes, decoded[2]), psnr(original.bytes, decoded[3])};
      const double sizes[5] = {double(readFile(stem + ".jpg").size()), double(streams[0].size()),
                               double(streams[1].size()), double(streams[2].size()),
                               double(streams[3].size())};
      std::vector<std::function<void()>> runs;
      // d is captured by value because it changes before the runs are called. The rest is captured
      // by reference and outlives them, as runs is used only within this iteration.
      for (int d = 0; d < 4; ++d)
        runs.push_back([&, d] {
          d < 2 ? decodeJ2k(streams[d], decoded[d]) : decodeOurs(streams[d], decoded[d], pixels);
        });
      const std::vector<double> ms = bestTimesMs(kRounds, runs);
      std::printf("%-10s %6zu |", name.c_str(), budget);
      for (int c = 0; c < 5; ++c) {
        quality[budget][c].add(psnrs[c]);
        bytes[budget][c].add(sizes[c]);
        std::printf(" %8.2f", psnrs[c]);
      }
      std::printf(" |");
      for (int d = 0; d < 4; ++d) {
        times[budget][d].add(ms[d]);
        std::printf(" %8.2f", ms[d]);
      }
      std::printf("\n");
    }
  }
  std::printf("\nMean PSNR over %d photographs (dB over red, green and blue; mean bytes in brackets)\n\n",
              argc - 3);
  std::printf("| budget |");
  for (const char *c : coders) std::printf(" %s |", c);
  std::printf("\n|---|---|---|---|---|---|\n");
  for (size_t budget : budgets) {
    std::printf("| %zu |", budget);
    for (int c = 0; c < 5; ++c)
      std::printf(" %.2f (%.0f) |", quality[budget][c].value(), bytes[budget][c].value());
    std::printf("\n");
  }
  std::printf("\nMean decode time (ms of thread CPU time, best of %d) and libopenjp2 / ours (mode 1)\n\n",
              kRounds);
  std::printf("| budget |");
  for (const char *d : decoders) std::printf(" %s |", d);
  std::printf(" 5/3 ratio | 9/7 ratio |\n|---|---|---|---|---|---|---|\n");
  for (size_t budget : budgets) {
    const std::array<Mean, 4> &t = times[budget];
    // The ratios divide mean times: 6 ms for libopenjp2 against 3 ms for mode 1 prints 2.00x, so
    // above 1 our decoder is faster.
    std::printf("| %zu | %.2f | %.2f | %.2f | %.2f | %.2fx | %.2fx |\n", budget, t[0].value(), t[1].value(),
                t[2].value(), t[3].value(), t[0].value() / t[3].value(), t[1].value() / t[3].value());
  }
  return 0;
}
