// Measures of rendered 16-bit sound for the audio tests: RMS levels over windows of frames (both
// channels of a stereo frame count), decibels relative to full scale, peaks and clipped samples, the
// correlation of two envelopes, true peaks and loudness as a loudness meter reads it.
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

// The integrated loudness (LUFS) of the stream (channels interleaved, at rate frames a second), as
// ITU-R BS.1770 and EBU R128 measure it: each channel K-weighted (a high shelf of +4 dB above about
// 1.7 kHz, then a high pass at 38 Hz, designed for the rate), the mean square of 400 ms blocks
// stepping by 100 ms, and the mean over the blocks above -70 LUFS and then above 10 LU under the
// mean of those. -70 for silence.
inline double AuLoudness(const std::vector<i16>& pcm, size_t channels, double rate) {
  const double pi = std::acos(-1.0);
  struct Biquad {
    double b0, b1, b2, a1, a2;
  };
  // The filters' analogue prototypes, as the standard's 48 kHz coefficients come from.
  const double ks = std::tan(pi * 1681.974450955533 / rate), qs = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
  const double as = 1 + ks / qs + ks * ks;
  const Biquad shelf{(vh + vb * ks / qs + ks * ks) / as, 2 * (ks * ks - vh) / as, (vh - vb * ks / qs + ks * ks) / as,
                     2 * (ks * ks - 1) / as, (1 - ks / qs + ks * ks) / as};
  const double kh = std::tan(pi * 38.13547087602444 / rate), qh = 0.5003270373238773;
  const double ah = 1 + kh / qh + kh * kh;
  const Biquad highPass{1, -2, 1, 2 * (kh * kh - 1) / ah, (1 - kh / qh + kh * kh) / ah};
  const size_t frames = pcm.size() / channels;
  std::vector<double> squares(frames, 0.0);  // the channels' weighted squares summed, per frame
  for (size_t c = 0; c < channels; ++c) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (size_t f = 0; f < frames; ++f) {
      const double x = pcm[f * channels + c] / kAuFullScale;
      const double y = shelf.b0 * x + shelf.b1 * x1 + shelf.b2 * x2 - shelf.a1 * y1 - shelf.a2 * y2;
      const double z = highPass.b0 * y + highPass.b1 * y1 + highPass.b2 * y2 - highPass.a1 * z1 - highPass.a2 * z2;
      x2 = x1, x1 = x, y2 = y1, y1 = y, z2 = z1, z1 = z;
      squares[f] += z * z;
    }
  }
  const size_t block = static_cast<size_t>(std::lround(0.4 * rate)), step = block / 4;
  std::vector<double> blocks;
  for (size_t from = 0; from + block <= frames; from += step) {
    double sum = 0;
    for (size_t f = from; f < from + block; ++f) sum += squares[f];
    blocks.push_back(sum / static_cast<double>(block));
  }
  auto lufs = [](double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-12)); };
  auto gatedMean = [&](double gate) {
    double sum = 0;
    size_t n = 0;
    for (double b : blocks) {
      if (lufs(b) > gate) sum += b, ++n;
    }
    return n ? sum / static_cast<double>(n) : 0.0;
  };
  const double absolute = gatedMean(-70);
  if (absolute <= 0) return -70;
  return std::max(-70.0, lufs(gatedMean(lufs(absolute) - 10)));
}
