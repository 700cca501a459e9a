// The handheld's speaker stage on the desktop: the stream the game mixed, raised by a fixed gain to
// the loudness of a desktop program, with a limiter that turns the loudest moments down smoothly
// instead of letting them clip. It measures the peaks between samples too, and looks a short way
// ahead, so the sound comes out kHostSpeakerDelay frames late.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "base/qx_types.h"
#include "host/host_true_peak.h"

constexpr u32 kHostSpeakerLookahead = 32;  // frames over which the limiter's gain ramps down
constexpr u32 kHostSpeakerDelay = kHostTruePeakReach + kHostSpeakerLookahead;

class HostSpeaker {
 public:
  // A gain of 0 dB passes the stream through untouched.
  HostSpeaker(i32 gainDb, u32 rate, u16 channels);
  // Plays interleaved frames in place.
  void play(i16* samples, size_t frames);

 private:
  // Takes the gain the newest measured frame allows, and gives the least of those over the hold.
  double hold(double allowed);

  double gain_;
  double release_;  // how far the limiter's gain comes back up towards none each frame
  u16 channels_;
  // The last 2 x kHostTruePeakReach raised frames, each kept twice, so that they always lie in order
  // somewhere in the ring; the frame kHostTruePeakReach back is the one measured.
  std::vector<double> recent_;
  // Rings of the kHostSpeakerLookahead measured frames not yet played and the limiter's gain after
  // each of them.
  std::vector<double> delayed_;
  std::vector<double> held_;
  // The frames of the hold that allow less than every frame after them, oldest first:
  // (frame number, gain).
  std::vector<std::pair<u64, double>> least_;
  size_t leastFirst_ = 0, leastCount_ = 0;
  double peakBefore_ = 0;  // the peak from the frame before the measured one up to it
  double last_ = 1;        // the limiter's gain after the newest frame
  u64 frame_ = 0;
  size_t recentAt_ = 0, at_ = 0;
  bool bypass_;
};
