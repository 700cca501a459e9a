#include "host/host_speaker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The limiter holds the stream at or below 1 dB under full scale, between the samples as well as at
// them, so that a resampler on the way to the sound card finds no peak past full scale either. It
// aims 0.4 dB lower still: loudness meters' own filters read bright noise up to that much higher.
const double kCeiling = 32767 * std::pow(10.0, -1.4 / 20);
constexpr u32 kRecent = 2 * kHostTruePeakReach;
// Once it has turned a peak down, the limiter holds its gain for a cycle of the lowest bass note, so
// that a low tone's own peaks cannot make the gain rise and fall within its cycle and bend the wave;
// then the gain comes back with the release's time constant, quick enough that an effect's tail and
// the music after it are not held down.
constexpr double kLowestCycleHz = 40;
constexpr double kReleaseSeconds = 0.05;

}  // namespace

HostSpeaker::HostSpeaker(i32 gainDb, u32 rate, u16 channels)
    : gain_(std::pow(10.0, gainDb / 20.0)),
      release_(1 - std::exp(-1.0 / (kReleaseSeconds * rate))),
      channels_(channels),
      recent_(2 * kRecent * channels, 0.0),
      delayed_(kHostSpeakerLookahead * channels, 0.0),
      held_(kHostSpeakerLookahead, 1.0),
      least_(kHostSpeakerLookahead + 1 + static_cast<size_t>(std::ceil(rate / kLowestCycleHz))),
      bypass_(gainDb == 0) {}

// The least over a sliding window of the hold's length, which is longer than the delay.
double HostSpeaker::hold(double allowed) {
  const size_t size = least_.size();
  if (leastCount_ > 0 && least_[leastFirst_].first + size <= frame_) {
    leastFirst_ = (leastFirst_ + 1) % size;
    --leastCount_;
  }
  while (leastCount_ > 0 && least_[(leastFirst_ + leastCount_ - 1) % size].second >= allowed) --leastCount_;
  least_[(leastFirst_ + leastCount_++) % size] = {frame_++, allowed};
  return least_[leastFirst_].second;
}

// Each raised frame enters the recent ones; the one kHostTruePeakReach back, its peaks measured on
// both sides, enters a delay of kHostSpeakerLookahead frames. The gain a frame leaves with is the mean
// of the limiter's gains over the delay's length, and each of those is at most what every frame of
// the delay allows, the frame leaving now among them: so no frame leaves above the ceiling, and the
// gain falls in a ramp ahead of a peak rather than at a step.
void HostSpeaker::play(i16* samples, size_t frames) {
  if (bypass_) return;
  for (size_t f = 0; f < frames; ++f) {
    i16* frame = samples + f * channels_;
    for (u16 c = 0; c < channels_; ++c) {
      recent_[recentAt_ * channels_ + c] = recent_[(recentAt_ + kRecent) * channels_ + c] = frame[c] * gain_;
    }
    recentAt_ = (recentAt_ + 1) % kRecent;
    const double* window = recent_.data() + recentAt_ * channels_;
    // Only a loud stretch can peak past the ceiling; a quiet one is taken at its bound.
    double after = 0;
    for (size_t i = 0; i < kRecent * channels_; ++i) after = std::max(after, std::abs(window[i]));
    after *= HostTruePeakMostRise();
    if (after > kCeiling) {
      after = 0;
      for (u16 c = 0; c < channels_; ++c) after = std::max(after, HostTruePeakFrom(window + c, channels_));
    }
    const double peak = std::max(peakBefore_, after);
    peakBefore_ = after;
    last_ = std::min(hold(peak > kCeiling ? kCeiling / peak : 1.0), last_ + (1 - last_) * release_);
    held_[at_] = last_;
    const double g = std::accumulate(held_.begin(), held_.end(), 0.0) / kHostSpeakerLookahead;
    const double* measured = window + (kHostTruePeakReach - 1) * channels_;
    double* slot = delayed_.data() + at_ * channels_;
    for (u16 c = 0; c < channels_; ++c) {
      const double out = slot[c] * g;
      slot[c] = measured[c];
      frame[c] = static_cast<i16>(std::lround(out));
    }
    at_ = (at_ + 1) % kHostSpeakerLookahead;
  }
}
