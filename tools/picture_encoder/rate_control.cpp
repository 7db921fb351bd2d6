// Rate control: the scales that give the least weighted squared error for a
// byte budget. A level section's size and error depend on its own scale only,
// so each band is coded at a ladder of scales around the nominal ones (each
// level twice the scale of the level below it), and a Lagrange multiplier,
// found by bisection, picks one rung per band: the rung that minimises
// error + multiplier * bytes. Sizes are exact, so the stream fits the budget.
#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/picture_codec/level_coefficients.h"
#include "assets/picture_codec/wavelet.h"
#include "tools/picture_encoder/encoder_bands.h"
#include "tools/picture_encoder/level_encoder.h"

namespace {

// Quantisation offset: a magnitude m covers |x| * scale in [m - offset, m + 1 - offset).
// Below one half the zero bin widens, which saves significance codes for
// coefficients that barely matter.
constexpr float kRoundingOffset = 0.38f;

// Rungs of the ladder, in quarter octaves around the nominal scale.
constexpr int kLowestRung = -6, kHighestRung = 3;

struct BandRef {
  Band *band;
  float nominal;  // scale relative to the finest level's: plane weight * 2^steps
};

std::vector<BandRef> allBands(PictureCode &picture) {
  std::vector<BandRef> bands;
  for (PlaneCode &plane : picture.planes)
    for (SquareCode &square : plane.squares)
      for (Band &band : square.bands) bands.push_back({&band, plane.weight * float(1u << band.steps)});
  return bands;
}

struct Rung {
  float scale;
  bool dropped;
  double bytes, error;
};

// Bytes and weighted squared error of a band at one scale.
Rung measure(Band &band, float scale, bool dropped, std::vector<uint32_t> &coefficients) {
  band.scale = scale;
  band.dropped = dropped;
  quantiseBand(band, coefficients);
  uint32_t bitPlanes;
  const uint64_t bits = codeLevelCoefficients(coefficients, nullptr, bitPlanes);
  // The error of the pairs' first and second members and of the singles.
  const float v = 1.0f / scale;
  const size_t pairsEnd = band.values.size() * 2 / 3;
  double errors[3] = {0, 0, 0};
  for (size_t i = 0; i < band.values.size(); ++i) {
    const float x = std::fabs(band.values[i]);
    const float e = x - float(coefficients[i] & ~kCoefficientSign) * v;
    errors[i >= pairsEnd ? 2 : (i & 1)] += double(e * e);
  }
  const double error = band.gains[0] * errors[0] + band.gains[1] * errors[1] + band.gains[2] * errors[2];
  return {scale, dropped, double(levelSectionBytes(bits)), error};
}

}  // namespace

void quantiseBand(const Band &band, std::vector<uint32_t> &coefficients) {
  coefficients.assign(band.values.size(), 0u);
  if (band.dropped) return;
  for (size_t i = 0; i < band.values.size(); ++i) {
    const float x = band.values[i];
    const float m = std::min(std::fabs(x) * band.scale + kRoundingOffset, 2147483520.0f);
    const uint32_t magnitude = uint32_t(m);
    coefficients[i] = magnitude | (x < 0.0f && magnitude != 0 ? kCoefficientSign : 0u);
  }
}

void setNominalScales(PictureCode &picture, float finestScale) {
  for (BandRef &ref : allBands(picture)) {
    ref.band->scale = finestScale * ref.nominal;
    ref.band->dropped = false;
  }
}

void chooseScales(PictureCode &picture, size_t targetBytes, size_t fixedBytes) {
  std::vector<BandRef> bands = allBands(picture);
  std::vector<uint32_t> coefficients;
  auto bytesAt = [&](float finest) {
    double bytes = double(fixedBytes);
    for (BandRef &ref : bands) bytes += measure(*ref.band, finest * ref.nominal, false, coefficients).bytes;
    return bytes;
  };
  // The nominal finest scale that about fills the budget, to centre the
  // ladders on: the logarithm of the size is close to linear in the logarithm
  // of the scale, so secant steps on those find it in a few codings.
  const double goal = std::log(double(targetBytes));
  double x0 = -4.0, y0 = std::log(bytesAt(std::exp2(float(x0))));
  double x1 = -3.0, y1 = std::log(bytesAt(std::exp2(float(x1))));
  for (int i = 0; i < 6 && std::fabs(y1 - goal) > 0.03 && y1 != y0; ++i) {
    const double x2 = std::clamp(x1 + (goal - y1) * (x1 - x0) / (y1 - y0), x1 - 4.0, x1 + 4.0);
    x0 = x1;
    y0 = y1;
    x1 = x2;
    y1 = std::log(bytesAt(std::exp2(float(x1))));
  }
  const float finest = std::exp2(float(x1));

  std::vector<std::vector<Rung>> ladders(bands.size());
  for (size_t b = 0; b < bands.size(); ++b) {
    Band &band = *bands[b].band;
    const float nominal = finest * bands[b].nominal;
    ladders[b].push_back(measure(band, nominal, true, coefficients));
    for (int rung = kLowestRung; rung <= kHighestRung; ++rung)
      ladders[b].push_back(measure(band, nominal * std::exp2(float(rung) / 4.0f), false, coefficients));
  }
  // The smallest multiplier whose choices fit: bisection on its logarithm.
  auto choose = [&](double lambda, std::vector<const Rung *> &chosen) {
    double bytes = double(fixedBytes);
    chosen.assign(bands.size(), nullptr);
    for (size_t b = 0; b < bands.size(); ++b) {
      double best = std::numeric_limits<double>::infinity();
      for (const Rung &rung : ladders[b]) {
        const double cost = rung.error + lambda * rung.bytes;
        if (cost < best) {
          best = cost;
          chosen[b] = &rung;
        }
      }
      bytes += chosen[b]->bytes;
    }
    return bytes;
  };
  std::vector<const Rung *> chosen;
  double lowLog = -20, highLog = 40;  // natural logarithms of the multiplier
  for (int i = 0; i < 60; ++i) {
    const double middle = 0.5 * (lowLog + highLog);
    (choose(std::exp(middle), chosen) <= double(targetBytes) ? highLog : lowLog) = middle;
  }
  double bytes = choose(std::exp(highLog), chosen);
  // The multiplier only reaches the convex hull of each band's choices; spend
  // what is left of the budget on the upgrades that buy the most error per byte.
  for (;;) {
    double bestGain = 0;
    size_t bestBand = 0;
    const Rung *bestRung = nullptr;
    for (size_t b = 0; b < bands.size(); ++b) {
      for (const Rung &rung : ladders[b]) {
        const double extra = rung.bytes - chosen[b]->bytes, gain = chosen[b]->error - rung.error;
        if (gain <= 0 || bytes + extra > double(targetBytes)) continue;
        const double perByte = gain / std::max(extra, 1.0);
        if (perByte > bestGain) {
          bestGain = perByte;
          bestBand = b;
          bestRung = &rung;
        }
      }
    }
    if (!bestRung) break;
    bytes += bestRung->bytes - chosen[bestBand]->bytes;
    chosen[bestBand] = bestRung;
  }
  for (size_t b = 0; b < bands.size(); ++b) {
    bands[b].band->scale = chosen[b]->scale;
    bands[b].band->dropped = chosen[b]->dropped;
  }
}
