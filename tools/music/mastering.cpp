// mastering.cpp — loudness, true peak, compressor and limiter on float stereo.
#include "tools/music/mastering.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace music {

namespace {

// Measures loudness and peaks of a stereo buffer and reshapes it in place through tone, width,
// dynamics and level. The mastering chain filters and widens first, brings the mix to a fixed
// loudness so the compressor threshold has a known meaning, then searches for the gain that meets
// the target after limiting. Loudness uses weighted, gated power, while the limiter works from
// interpolated peaks between samples. Filter and envelope state lives only inside a call, so each
// call treats its buffer as a complete track.
constexpr double kPi = 3.14159265358979323846;

// A second-order filter with coefficients already divided by a0. z1 and z2 carry history from
// sample to sample, so each channel needs its own instance, fed in time order.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages (high shelf, then high pass) for any sample rate.
void kWeighting(Biquad &shelf, Biquad &highPass, double rate) {
  double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  // The list gives only the five coefficients, so z1 and z2 return to zero and the filter starts
  // without history.
  shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
           2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(kPi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// Interpolation kernels for the three in-between points of 4x oversampling
// (Lanczos, 8 lobes): value at m + p/4 = sum over j of x[m + j] · kernel[p][j + 7].
constexpr int kHalfTaps = 8;
struct Oversampler {
  double kernel[3][2 * kHalfTaps];
  Oversampler() {
    for (int p = 1; p <= 3; ++p)
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) {
        // p/4 is never whole, so d is never zero and the divisions below are defined. For p = 2, j
        // = 0, d is 0.5 and the kernel value is about 0.637 · 0.994 = 0.633.
        const double d = p / 4.0 - j;
        const double sinc = std::sin(kPi * d) / (kPi * d);
        const double lanczos = std::sin(kPi * d / kHalfTaps) / (kPi * d / kHalfTaps);
        kernel[p - 1][j + kHalfTaps - 1] = sinc * lanczos;
      }
  }
  // Largest magnitude on [n, n + 1) of one channel.
  double peakAfter(const std::vector<float> &x, size_t n) const {
    double peak = std::fabs(x[n]);
    const long size = long(x.size());
    for (int p = 0; p < 3; ++p) {
      double v = 0;
      for (int j = -kHalfTaps + 1; j <= kHalfTaps; ++j) {
        const long i = long(n) + j;
        // Points outside the buffer count as silence, so the ends need no padding.
        if (i >= 0 && i < size) v += x[size_t(i)] * kernel[p][j + kHalfTaps - 1];
      }
      peak = std::max(peak, std::fabs(v));
    }
    return peak;
  }
};

const Oversampler &oversampler() {
  static const Oversampler o;
  return o;
}

// The floor keeps the logarithm finite: zero gives -240 dB.
double toDb(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// Peak magnitude of both channels on each sample interval.
std::vector<double> intervalPeaks(const StereoBuffer &audio) {
  const Oversampler &o = oversampler();
  std::vector<double> peaks(audio.frames());
  for (size_t i = 0; i < peaks.size(); ++i)
    peaks[i] = std::max(o.peakAfter(audio.left, i), o.peakAfter(audio.right, i));
  return peaks;
}

}  // namespace

double integratedLoudness(const StereoBuffer &audio) {
  const size_t n = audio.frames();
  const size_t step = kSampleRate / 10;  // 100 ms hop, 400 ms blocks
  std::vector<double> stepPower;         // summed weighted power of both channels per 100 ms
  for (const std::vector<float> *ch : {&audio.left, &audio.right}) {
    Biquad shelf{}, highPass{};
    kWeighting(shelf, highPass, kSampleRate);
    // A trailing piece shorter than one step is left out of the measurement.
    std::vector<double> sums(n / step, 0.0);
    for (size_t i = 0; i < sums.size() * step; ++i) {
      const double z = highPass.run(shelf.run((*ch)[i]));
      sums[i / step] += z * z;
    }
    if (stepPower.empty()) stepPower.assign(sums.size(), 0.0);
    for (size_t i = 0; i < sums.size(); ++i) stepPower[i] += sums[i];
  }
  std::vector<double> blocks;
  // Each block starts one step after the last, so neighbours share three steps. Fewer than four
  // steps give no block and the result is -70. Writing the test as i + 4 avoids an unsigned
  // subtraction that would wrap on short input.
  for (size_t i = 0; i + 4 <= stepPower.size(); ++i)
    blocks.push_back((stepPower[i] + stepPower[i + 1] + stepPower[i + 2] + stepPower[i + 3]) / (4.0 * step));
  auto loudness = [](double power) { return -0.691 + 10.0 * std::log10(std::max(power, 1e-20)); };
  // Averages power rather than decibels over the blocks above the gate. Zero means that no block
  // passed.
  auto gatedMean = [&](double gate) {
    double sum = 0;
    size_t count = 0;
    for (double b : blocks)
      if (loudness(b) > gate) sum += b, ++count;
    return count ? sum / double(count) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return -70.0;
  // The second gate sits 10 below the first mean: with a first result of -14, blocks at or below
  // -24 no longer count, so quiet passages don't pull the figure down.
  const double relative = gatedMean(loudness(absolute) - 10.0);
  return relative > 0 ? loudness(relative) : -70.0;
}

double truePeakDb(const StereoBuffer &audio) {
  const std::vector<double> peaks = intervalPeaks(audio);
  return toDb(peaks.empty() ? 0.0 : *std::max_element(peaks.begin(), peaks.end()));
}

size_t clippedSamples(const StereoBuffer &audio) {
  size_t count = 0;
  for (const std::vector<float> *ch : {&audio.left, &audio.right})
    for (float v : *ch) count += std::fabs(v) >= 1.0f;
  return count;
}

void compress(StereoBuffer &audio, const CompressorSettings &s) {
  // Each coefficient makes the envelope cover about 63 % of a level step within its time setting.
  const double attack = std::exp(-1.0 / (s.attackMs * 1e-3 * kSampleRate));
  const double release = std::exp(-1.0 / (s.releaseMs * 1e-3 * kSampleRate));
  // Gain change per dB above the threshold. A ratio of 2 gives -0.5, so 10 dB over yields 5 dB of
  // reduction.
  const double slope = 1.0 / s.ratio - 1.0;
  double power = 0;
  for (size_t i = 0; i < audio.frames(); ++i) {
    const double l = audio.left[i], r = audio.right[i];
    const double x = 0.5 * (l * l + r * r);
    const double c = x > power ? attack : release;
    power = c * power + (1.0 - c) * x;
    const double over = 10.0 * std::log10(std::max(power, 1e-20)) - s.thresholdDb;
    double gainDb = 0;
    // The quadratic knee meets the straight line at its upper edge: with ratio 2 and a 6 dB knee,
    // both give -1.5 dB at 3 dB over. A zero knee never reaches the quadratic branch and its
    // division.
    if (over >= s.kneeDb / 2)
      gainDb = slope * over;
    else if (over > -s.kneeDb / 2)
      gainDb = slope * (over + s.kneeDb / 2) * (over + s.kneeDb / 2) / (2.0 * s.kneeDb);
    // One gain for both channels keeps the stereo balance from shifting.
    const float g = float(std::pow(10.0, gainDb / 20.0));
    audio.left[i] *= g;
    audio.right[i] *= g;
  }
}

namespace {

// Scales by `gain` and limits so that gain · peaks stays under the ceiling.
double scaleAndLimit(StereoBuffer &audio, const std::vector<double> &peaks, double gain, double ceilingDb) {
  const size_t n = audio.frames();
  if (n == 0) return 0;
  const double ceiling = std::pow(10.0, ceilingDb / 20.0);
  std::vector<double> need(n);  // gain each point may have at most
  for (size_t i = 0; i < n; ++i) {
    const double p = peaks[i] * gain;
    need[i] = p > ceiling ? ceiling / p : 1.0;
  }
  // Look ahead: the smallest need over the next `ahead` points, held with a
  // smooth release, then averaged over `ahead` points so the gain glides
  // down before a peak and still reaches it in time.
  const size_t ahead = 64;
  const double release = 1.0 - std::exp(-1.0 / (0.08 * kSampleRate));
  std::vector<double> held(n);
  std::deque<size_t> window;  // indices with increasing need
  size_t filled = 0;
  double h = 1.0;
  for (size_t i = 0; i < n; ++i) {
    // Fills the window up to point i + 63. Dropping larger or equal needs from the back leaves the
    // smallest at the front, and each index enters and leaves once, so the work stays linear.
    // Index i or a later one is always present, so front() is valid.
    while (filled < n && filled < i + ahead) {
      while (!window.empty() && need[window.back()] >= need[filled]) window.pop_back();
      window.push_back(filled++);
    }
    while (window.front() < i) window.pop_front();
    // Drops at once to the smallest need ahead but climbs back gradually, never above that need.
    h = std::min(need[window.front()], h + (1.0 - h) * release);
    held[i] = h;
  }
  double sum = 0, deepest = 1.0;
  for (size_t i = 0; i < n; ++i) {
    sum += held[i];
    if (i >= ahead) sum -= held[i - ahead];
    // Every held value in this average had point i within its look-ahead, so none exceeds need[i]
    // and neither does their mean. This relies on both windows having the same length; a longer
    // average would let peaks through. Near the start it divides by the values available so far.
    const double g = sum / double(std::min(i + 1, ahead));
    deepest = std::min(deepest, g);
    audio.left[i] = float(audio.left[i] * gain * g);
    audio.right[i] = float(audio.right[i] * gain * g);
  }
  return -toDb(deepest);
}

}  // namespace

double limitTruePeak(StereoBuffer &audio, double ceilingDb) {
  return scaleAndLimit(audio, intervalPeaks(audio), 1.0, ceilingDb);
}

void highShelf(StereoBuffer &audio, double cornerHz, double gainDb) {
  // Dividing by 40 gives the square root of the linear gain, as the shelf formulas expect. At 0
  // dB, a is 1, the two coefficient sets match and the signal passes unchanged.
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = 2 * M_PI * cornerHz / kSampleRate;
  const double cw = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0);
  const double sa = 2 * std::sqrt(a) * alpha;
  const double b0 = a * ((a + 1) + (a - 1) * cw + sa), b1 = -2 * a * ((a - 1) + (a + 1) * cw),
               b2 = a * ((a + 1) + (a - 1) * cw - sa), a0 = (a + 1) - (a - 1) * cw + sa,
               a1 = 2 * ((a - 1) - (a + 1) * cw), a2 = (a + 1) - (a - 1) * cw - sa;
  for (std::vector<float> *channel : {&audio.left, &audio.right}) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float &sample : *channel) {
      const double x = sample;
      const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      sample = float(y);
    }
  }
}

void widen(StereoBuffer &audio, double sideGain) {
  for (size_t i = 0; i < audio.frames(); ++i) {
    // Both parts are taken before either channel is overwritten. With sideGain 1.5, left 1 and
    // right 0 become 1.25 and -0.25: the sum stays 1, but a channel can grow past full scale.
    const double mid = 0.5 * (audio.left[i] + audio.right[i]);
    const double side = 0.5 * (audio.left[i] - audio.right[i]) * sideGain;
    audio.left[i] = float(mid + side);
    audio.right[i] = float(mid - side);
  }
}

void scale(StereoBuffer &audio, double gain) {
  for (std::vector<float> *ch : {&audio.left, &audio.right})
    for (float &v : *ch) v = float(v * gain);
}

void fadeEdges(StereoBuffer &audio, double fadeInMs, double fadeOutMs) {
  const size_t n = audio.frames();
  const size_t in = std::min(n, size_t(fadeInMs * 1e-3 * kSampleRate));
  const size_t out = std::min(n, size_t(fadeOutMs * 1e-3 * kSampleRate));
  for (std::vector<float> *ch : {&audio.left, &audio.right}) {
    // The first and last samples are multiplied by exactly zero. A zero-length fade skips its loop
    // and so the division; on a track shorter than both fades, they overlap and multiply.
    for (size_t i = 0; i < in; ++i) (*ch)[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (size_t i = 0; i < out; ++i)
      (*ch)[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
  }
}

MasterResult master(StereoBuffer &audio, const MasterSettings &s) {
  highShelf(audio, s.shelfHz, s.shelfDb);
  widen(audio, s.sideGain);
  const double before = integratedLoudness(audio);
  // The compressor threshold is absolute, so the mix is first brought to a known loudness;
  // otherwise the amount of compression would depend on the synth's output level.
  scale(audio, std::pow(10.0, (s.compressAtLufs - before) / 20.0));
  compress(audio, s.compressor);

  // Level and limit; the limiter takes a little loudness, so repeat with the
  // measured shortfall until the target is met.
  double gain = std::pow(10.0, (s.targetLufs - integratedLoudness(audio)) / 20.0);
  // Scaling is linear, so one costly peak measurement serves all passes, multiplied by the current
  // gain.
  const std::vector<double> peaks = intervalPeaks(audio);
  StereoBuffer result;
  MasterResult r{};
  for (int pass = 0; pass < 6; ++pass) {
    // Each pass starts again from the compressed mix, so limiting never stacks up.
    result = audio;
    r.maxLimitingDb = scaleAndLimit(result, peaks, gain, s.ceilingDbtp);
    r.loudnessLufs = integratedLoudness(result);
    if (std::fabs(r.loudnessLufs - s.targetLufs) < 0.05) break;
    // A result of -14.5 against a target of -14 raises the gain by a factor of about 1.06. After
    // six passes the last result stands even if it is still off target.
    gain *= std::pow(10.0, (s.targetLufs - r.loudnessLufs) / 20.0);
  }
  audio = std::move(result);
  r.truePeakDbtp = truePeakDb(audio);
  return r;
}

}  // namespace music
