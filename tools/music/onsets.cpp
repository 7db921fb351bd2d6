// onsets.cpp — spectral-flux onset detection on the mono mix.
#include "tools/music/onsets.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kFrame = 512;
constexpr size_t kHop = 64;
constexpr size_t kLag = 4;             // flux compares a frame with the one 4 hops (5.8 ms) back
constexpr double kCompression = 10.0;  // log(1 + k·|X|): parts below about −60 dBFS hardly count
// Bins below ~340 Hz are left out: in a 512-point frame a low note's two
// spectral images beat against each other and would look like a rise.
constexpr size_t kFirstBin = 4;
// The smallest flux that counts as an onset at all: with the compression
// above, a steady tone's spectral ripple stays far below it.
constexpr double kMinFlux = 10.0;

void fft(std::vector<std::complex<double>> &a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * kPi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace

std::vector<double> detectOnsets(const StereoBuffer &audio) {
  const size_t n = audio.frames();
  // Frames whose window lies inside the audio; the first ones reach back
  // before the start, where the audio is taken as silence.
  const size_t frames = n >= kFrame / 2 ? (n - kFrame / 2) / kHop + 1 : 0;
  std::vector<double> window(kFrame);
  for (size_t i = 0; i < kFrame; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / kFrame);

  // Log-magnitude spectra of frames centred on k·hop; flux against k − lag.
  std::vector<std::vector<float>> history(kLag + 1, std::vector<float>(kFrame / 2, 0.0f));
  std::vector<double> flux(frames, 0.0);
  std::vector<std::complex<double>> buf(kFrame);
  for (size_t f = 0; f < frames; ++f) {
    const long centre = long(f * kHop);
    for (size_t i = 0; i < kFrame; ++i) {
      const long s = centre - long(kFrame / 2) + long(i);
      const double x = s >= 0 && size_t(s) < n ? 0.5 * (audio.left[size_t(s)] + audio.right[size_t(s)]) : 0.0;
      buf[i] = x * window[i];
    }
    fft(buf);
    std::vector<float> &now = history[f % (kLag + 1)];
    const std::vector<float> &before = history[(f + 1) % (kLag + 1)];  // frame f − lag
    double sum = 0;
    for (size_t k = kFirstBin; k < kFrame / 2; ++k) {
      now[k] = float(std::log1p(kCompression * std::abs(buf[k])));
      if (f >= kLag) sum += std::max(0.0f, now[k] - before[k]);
    }
    flux[f] = sum;
  }

  // Peaks: the largest value within ±10 ms, at least kMinFlux, above 2.5
  // times the local mean
  // (±100 ms) and above the regional mean (±1 s), which keeps the small
  // ripples of decaying sounds out.
  const double rate = double(kSampleRate) / kHop;
  const long near = long(0.010 * rate), local = long(0.1 * rate), regional = long(1.0 * rate);
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t f = 0; f < frames; ++f) prefix[f + 1] = prefix[f] + flux[f];
  auto meanAround = [&](long f, long radius) {
    const long a = std::max(0L, f - radius), b = std::min(long(frames), f + radius + 1);
    return (prefix[size_t(b)] - prefix[size_t(a)]) / double(b - a);
  };
  std::vector<double> onsets;
  for (long f = 0; f < long(frames); ++f) {
    if (flux[size_t(f)] < 2.5 * meanAround(f, local) || flux[size_t(f)] < meanAround(f, regional)) continue;
    if (flux[size_t(f)] < kMinFlux) continue;
    bool isMax = true;
    for (long g = std::max(0L, f - near); g <= std::min(long(frames) - 1, f + near) && isMax; ++g)
      if (flux[size_t(g)] > flux[size_t(f)] || (flux[size_t(g)] == flux[size_t(f)] && g < f)) isMax = false;
    if (isMax) onsets.push_back(double(f) / rate);
  }
  return onsets;
}

double distanceToNearest(const std::vector<double> &onsets, double t) {
  const auto it = std::lower_bound(onsets.begin(), onsets.end(), t);
  double best = std::numeric_limits<double>::infinity();
  if (it != onsets.end()) best = *it - t;
  if (it != onsets.begin()) best = std::min(best, t - *std::prev(it));
  return best;
}

}  // namespace music
