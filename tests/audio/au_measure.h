// Measures of rendered 16-bit sound for the audio tests: RMS levels over windows of frames (both
// channels of a stereo frame count), decibels relative to full scale, peaks and clipped samples, and
// the correlation of two envelopes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/qx_types.h"

constexpr double kAuFullScale = 32767.0;

inline double AuDecibels(double rms) { return 20 * std::log10(std::max(rms, 1e-3) / kAuFullScale); }

// RMS of the samples [from, to), clamped to the render.
inline double AuRms(const std::vector<i16>& pcm, size_t from, size_t to) {
  to = std::min(to, pcm.size());
  if (from >= to) return 0;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// RMS of each whole window of frames (channels samples each).
inline std::vector<double> AuWindowRms(const std::vector<i16>& pcm, size_t frames, size_t channels) {
  std::vector<double> e;
  const size_t window = frames * channels;
  for (size_t from = 0; from + window <= pcm.size(); from += window) e.push_back(AuRms(pcm, from, from + window));
  return e;
}

inline i32 AuPeak(const std::vector<i16>& pcm) {
  i32 peak = 0;
  for (i16 s : pcm) peak = std::max(peak, std::abs(static_cast<i32>(s)));
  return peak;
}

// Samples at the end of the range, where the mix was cut off.
inline size_t AuClipped(const std::vector<i16>& pcm) {
  return static_cast<size_t>(std::count_if(pcm.begin(), pcm.end(), [](i16 s) { return std::abs(s) >= 32767; }));
}

inline double AuCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return 0;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}
