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

// The true peak of the stream (channels interleaved) in dB relative to full scale, from frame from
// on: the highest level of the band-limited signal between its samples too, read at 16 points between
// two samples from a Lanczos filter of 32 samples on each side. The stream starts from silence; its
// last 32 frames, where a render was cut off rather than ended, are not read between. Only where a
// neighbouring sample is within 12 dB of the highest sample peak can the peak lie, so the rest is
// skipped.
inline double AuTruePeakDb(const std::vector<i16>& pcm, size_t channels, size_t from = 0) {
  constexpr long kPoints = 16, kReach = 32;
  static const std::vector<double> weights = [] {
    const double pi = std::acos(-1.0);
    auto sinc = [pi](double x) { return x == 0 ? 1.0 : std::sin(pi * x) / (pi * x); };
    std::vector<double> w(kPoints * 2 * kReach);
    for (long k = 0; k < kPoints; ++k) {
      for (long j = 0; j < 2 * kReach; ++j) {
        const double d = static_cast<double>(k) / kPoints + static_cast<double>(kReach - 1 - j);
        w[static_cast<size_t>(k * 2 * kReach + j)] = sinc(d) * sinc(d / kReach);
      }
    }
    return w;
  }();
  const long frames = static_cast<long>(pcm.size() / channels);
  const std::vector<i16> part(pcm.begin() + static_cast<std::ptrdiff_t>(std::min(from * channels, pcm.size())), pcm.end());
  const double near = AuPeak(part) / 4.0;
  double peak = AuPeak(part);
  for (size_t c = 0; c < channels; ++c) {
    auto at = [&](long f) { return f < 0 ? 0.0 : static_cast<double>(pcm[static_cast<size_t>(f) * channels + c]); };
    for (long i = static_cast<long>(from); i + kReach < frames; ++i) {
      if (std::abs(at(i)) < near && std::abs(at(i + 1)) < near) continue;
      for (long k = 1; k < kPoints; ++k) {
        double v = 0;
        for (long j = 0; j < 2 * kReach; ++j) v += at(i - kReach + 1 + j) * weights[static_cast<size_t>(k * 2 * kReach + j)];
        peak = std::max(peak, std::abs(v));
      }
    }
  }
  return 20 * std::log10(peak / kAuFullScale);
}
