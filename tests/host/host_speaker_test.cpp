#include "host/host_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr u32 kRate = 22050;
const double kPi = std::acos(-1.0);

// Stereo frames of a tone at amplitude (of full scale) on both sides, a square wave when square.
std::vector<i16> tone(double amplitude, size_t frames, bool square = false) {
  std::vector<i16> out(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    const double s = std::sin(2 * kPi * 440 * static_cast<double>(f) / kRate);
    const double v = square ? (s >= 0 ? 1 : -1) : s;
    out[2 * f] = out[2 * f + 1] = static_cast<i16>(std::lround(v * amplitude * 32767));
  }
  return out;
}

double dbfs(i32 peak) { return 20 * std::log10(peak / 32767.0); }

i32 peakOf(const std::vector<i16>& pcm, size_t from = 0) {
  i32 peak = 0;
  for (size_t i = from; i < pcm.size(); ++i) peak = std::max(peak, std::abs(static_cast<i32>(pcm[i])));
  return peak;
}

}  // namespace

// Where the raised stream stays below the ceiling the stage is a plain gain, late by the look-ahead;
// where it would not, the limiter holds it 1 dB under full scale and nothing clips, however loud.
TEST(HostSpeaker, RaisesTheStreamAndLimitsItBelowFullScale) {
  const struct {
    i32 gainDb;
    double amplitude;
    bool square;
    double peakDb;  // the output's peak, once past the first frames
  } cases[] = {
      {24, 0.01, false, -16},  // a quiet tone raised by 24 dB
      {12, 0.05, false, -14},
      {24, 0.3, false, -1},  // raised 13.5 dB above full scale: held at the ceiling
      {40, 1.0, true, -1},   // a full-scale square raised by 40 dB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gainDb << " dB, amplitude " << c.amplitude);
    const std::vector<i16> in = tone(c.amplitude, kRate, c.square);
    std::vector<i16> out = in;
    HostSpeaker speaker(c.gainDb, kRate, 2);
    speaker.play(out.data(), kRate);
    EXPECT_LT(peakOf(out), 32767);
    EXPECT_LE(peakOf(out), std::lround(32767 * std::pow(10.0, -1.0 / 20)));
    EXPECT_NEAR(dbfs(peakOf(out, kRate / 2)), c.peakDb, 0.2);
    if (c.peakDb < -1) {
      const double gain = std::pow(10.0, c.gainDb / 20.0);
      for (size_t i = 0; i + 2 * kHostSpeakerLookahead < in.size(); ++i) {
        ASSERT_EQ(out[i + 2 * kHostSpeakerLookahead], std::lround(in[i] * gain)) << i;
      }
    }
  }
}

TEST(HostSpeaker, NoGainLeavesTheStreamAsMixed) {
  const std::vector<i16> in = tone(1.0, 4096, true);
  std::vector<i16> out = in;
  HostSpeaker(0, kRate, 2).play(out.data(), 4096);
  EXPECT_EQ(out, in);
}

// A loud burst between quiet stretches: the limiter lets go after it, so the quiet tone comes back
// to the full gain, and how the stream is cut into calls makes no difference to what is heard.
TEST(HostSpeaker, RecoversAfterALoudMomentWhateverTheChunks) {
  std::vector<i16> in = tone(0.01, kRate / 2);
  const std::vector<i16> loud = tone(0.5, kRate / 10);
  in.insert(in.end(), loud.begin(), loud.end());
  const std::vector<i16> quiet = tone(0.01, kRate);
  in.insert(in.end(), quiet.begin(), quiet.end());
  const size_t frames = in.size() / 2;
  std::vector<i16> whole = in;
  HostSpeaker(24, kRate, 2).play(whole.data(), frames);
  for (size_t chunk : {1u, 7u, 512u, 3000u}) {
    std::vector<i16> pieces = in;
    HostSpeaker speaker(24, kRate, 2);
    for (size_t f = 0; f < frames; f += chunk) speaker.play(pieces.data() + 2 * f, std::min(chunk, frames - f));
    EXPECT_EQ(pieces, whole) << chunk << " frames at a time";
  }
  // The last quarter second: the quiet tone within 0.1 dB of the full 24 dB again.
  double heard = 0, meant = 0;
  for (size_t i = whole.size() - kRate / 2; i < whole.size(); ++i) {
    heard += static_cast<double>(whole[i]) * whole[i];
    meant += static_cast<double>(in[i - 2 * kHostSpeakerLookahead]) * in[i - 2 * kHostSpeakerLookahead];
  }
  EXPECT_NEAR(10 * std::log10(heard / meant), 24, 0.1);
}
