// The handheld's speaker stage on the desktop: the stream the game mixed, raised by a fixed gain to
// the loudness of a desktop program, with a limiter that turns the loudest moments down smoothly
// instead of letting them clip. The limiter looks a short way ahead, so the sound comes out that many
// frames late.
#pragma once

#include <cstddef>
#include <vector>

#include "base/qx_types.h"

constexpr u32 kHostSpeakerLookahead = 32;  // frames

class HostSpeaker {
 public:
  // A gain of 0 dB passes the stream through untouched.
  HostSpeaker(i32 gainDb, u32 rate, u16 channels);
  // Plays interleaved frames in place.
  void play(i16* samples, size_t frames);

 private:
  double gain_;
  double release_;  // how far the limiter's gain comes back up towards none each frame
  u16 channels_;
  // Rings of the last kHostSpeakerLookahead frames: the samples not yet played, the gain each of
  // them allows, and the limiter's gain after each.
  std::vector<double> delayed_;
  std::vector<double> allowed_;
  std::vector<double> held_;
  double last_ = 1;  // the limiter's gain after the newest frame
  size_t at_ = 0;
  bool bypass_;
};
