// How far one recording of a sound lies from another: the shift, in samples,
// at which the two correlate best, for tests that check a capture's audio is
// in step with the music when a lossy codec makes a sample-for-sample
// comparison impossible. Reads raw mono signed 16-bit little-endian samples.
//   audio_lag WANT.raw GOT.raw MAX_LAG
// prints "LAG CORRELATION": GOT[n + LAG] matches WANT[n], CORRELATION from -1
// to 1. Depends on the standard library only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readSamples(const char *path, std::vector<double> &samples) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  samples.clear();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(
        static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: audio_lag WANT.raw GOT.raw MAX_LAG\n");
    return 2;
  }
  std::vector<double> want, got;
  const long maxLag = std::strtol(argv[3], nullptr, 10);
  if (!readSamples(argv[1], want) || !readSamples(argv[2], got)) {
    std::fprintf(stderr, "audio_lag: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  // WANT's samples from maxLag to the end less maxLag, against GOT shifted
  // either way: every shift sees the same stretch of WANT.
  const long length = static_cast<long>(std::min(want.size(), got.size())) - 2 * maxLag;
  if (maxLag < 0 || length < 1000) {
    std::fprintf(stderr, "audio_lag: too few samples for a lag of %ld\n", maxLag);
    return 1;
  }
  double wantEnergy = 0;
  for (long n = maxLag; n < maxLag + length; ++n) wantEnergy += want[n] * want[n];
  long bestLag = 0;
  double best = -2;
  for (long lag = -maxLag; lag <= maxLag; ++lag) {
    double product = 0, gotEnergy = 0;
    for (long n = maxLag; n < maxLag + length; ++n) {
      product += want[n] * got[n + lag];
      gotEnergy += got[n + lag] * got[n + lag];
    }
    const double correlation =
        wantEnergy > 0 && gotEnergy > 0 ? product / std::sqrt(wantEnergy * gotEnergy) : 0;
    if (correlation > best) {
      best = correlation;
      bestLag = lag;
    }
  }
  std::printf("%ld %.4f\n", bestLag, best);
  return 0;
}
