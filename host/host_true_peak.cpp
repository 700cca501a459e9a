#include "host/host_true_peak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr u32 kTaps = 2 * kHostTruePeakReach;
// The Kaiser window's shape: its side lobes 80 dB down, its transition near the top of the band.
constexpr double kKaiserBeta = 8;
using Weights = std::array<std::array<double, kTaps>, kHostTruePeakPoints>;

// Row k: the point k / kHostTruePeakPoints of the way from the sample kHostTruePeakReach - 1 to the
// next, a windowed sinc whose weights sum to 1, so that a steady level stays as it is.
const Weights& weights() {
  static const Weights table = [] {
    Weights w{};
    const double norm = std::cyl_bessel_i(0.0, kKaiserBeta);
    for (u32 k = 0; k < kHostTruePeakPoints; ++k) {
      double sum = 0;
      for (u32 i = 0; i < kTaps; ++i) {
        const double d = kHostTruePeakReach - 1 + static_cast<double>(k) / kHostTruePeakPoints - i;
        const double x = std::numbers::pi * d;
        const double r = d / kHostTruePeakReach;
        const double window = r * r < 1 ? std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(1 - r * r)) / norm : 0;
        w[k][i] = (d == 0 ? 1.0 : std::sin(x) / x) * window;
        sum += w[k][i];
      }
      for (double& v : w[k]) v /= sum;
    }
    return w;
  }();
  return table;
}

}  // namespace

double HostTruePeakFrom(const double* samples, size_t stride) {
  const Weights& w = weights();
  double peak = std::abs(samples[(kHostTruePeakReach - 1) * stride]);
  for (u32 k = 1; k < kHostTruePeakPoints; ++k) {
    double v = 0;
    for (u32 i = 0; i < kTaps; ++i) v += w[k][i] * samples[i * stride];
    peak = std::max(peak, std::abs(v));
  }
  return peak;
}

double HostTruePeakMostRise() {
  static const double rise = [] {
    double most = 0;
    for (const auto& row : weights()) {
      double sum = 0;
      for (double v : row) sum += std::abs(v);
      most = std::max(most, sum);
    }
    return most;
  }();
  return rise;
}
