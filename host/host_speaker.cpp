#include "host/host_speaker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The limiter holds every sample at or below 1 dB under full scale, which leaves room for the peaks
// between samples that a resampler on the way to the sound card may find.
const double kCeiling = 32767 * std::pow(10.0, -1.0 / 20);
// After a loud moment the gain comes back with this time constant: slow beside the waveform, so that
// it does not bend it, and quick enough that an effect's tail and the music after it are not held down.
constexpr double kReleaseSeconds = 0.05;

}  // namespace

HostSpeaker::HostSpeaker(i32 gainDb, u32 rate, u16 channels)
    : gain_(std::pow(10.0, gainDb / 20.0)),
      release_(1 - std::exp(-1.0 / (kReleaseSeconds * rate))),
      channels_(channels),
      delayed_(kHostSpeakerLookahead * channels, 0.0),
      allowed_(kHostSpeakerLookahead, 1.0),
      held_(kHostSpeakerLookahead, 1.0),
      bypass_(gainDb == 0) {}

// Each frame enters a delay of kHostSpeakerLookahead frames. The gain a frame leaves with is the mean
// of the limiter's gains over the delay's length, and each of those is at most what every frame of
// the delay allows, the frame leaving now among them: so no frame leaves above the ceiling, and the
// gain falls in a ramp ahead of a peak rather than at a step.
void HostSpeaker::play(i16* samples, size_t frames) {
  if (bypass_) return;
  for (size_t f = 0; f < frames; ++f) {
    i16* frame = samples + f * channels_;
    double* slot = delayed_.data() + at_ * channels_;
    double peak = 0;
    for (u16 c = 0; c < channels_; ++c) peak = std::max(peak, std::abs(frame[c] * gain_));
    const double allowed = peak > kCeiling ? kCeiling / peak : 1.0;
    const double least = std::min(allowed, *std::min_element(allowed_.begin(), allowed_.end()));
    allowed_[at_] = allowed;
    last_ = std::min(least, last_ + (1 - last_) * release_);
    held_[at_] = last_;
    const double g = std::accumulate(held_.begin(), held_.end(), 0.0) / kHostSpeakerLookahead;
    for (u16 c = 0; c < channels_; ++c) {
      const double out = slot[c] * g;
      slot[c] = frame[c] * gain_;
      frame[c] = static_cast<i16>(std::lround(out));
    }
    at_ = (at_ + 1) % kHostSpeakerLookahead;
  }
}
