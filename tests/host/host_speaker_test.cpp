#include "host/host_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/audio/au_measure.h"

namespace {

constexpr u32 kRate = 22050;
const double kPi = std::acos(-1.0);

// Stereo frames of a tone at amplitude (of full scale) on both sides, a square wave when square,
// starting at the phase (in cycles).
std::vector<i16> tone(double amplitude, size_t frames, bool square = false, double hz = 440, double phase = 0) {
  std::vector<i16> out(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    const double s = std::sin(2 * kPi * (hz * static_cast<double>(f) / kRate + phase));
    const double v = square ? (s >= 0 ? 1 : -1) : s;
    out[2 * f] = out[2 * f + 1] = static_cast<i16>(std::lround(v * amplitude * 32767));
  }
  return out;
}

i32 peakOf(const std::vector<i16>& pcm, size_t from = 0) {
  i32 peak = 0;
  for (size_t i = from; i < pcm.size(); ++i) peak = std::max(peak, std::abs(static_cast<i32>(pcm[i])));
  return peak;
}

std::vector<i16> played(const std::vector<i16>& in, i32 gainDb) {
  std::vector<i16> out = in;
  HostSpeaker(gainDb, kRate, 2).play(out.data(), out.size() / 2);
  return out;
}

}  // namespace

// Where the raised stream stays below the ceiling the stage is a plain gain, late by its delay; where
// it would not, the limiter holds it under -1 dB of full scale between the samples as well as at them,
// however loud, and nothing clips.
TEST(HostSpeaker, RaisesTheStreamAndLimitsItsTruePeak) {
  const struct {
    i32 gainDb;
    double amplitude;
    bool square;
    double hz, phase;
    double peakDb;  // the output's true peak, once past the first frames
  } cases[] = {
      {24, 0.01, false, 440, 0, -16},  // a quiet tone raised by 24 dB
      {12, 0.05, false, 440, 0, -14},
      {24, 0.3, false, 440, 0, -1.4},  // raised 13.5 dB above full scale: held at the ceiling
      {40, 1.0, true, 440, 0, -1.4},   // a full-scale square raised by 40 dB
      // A quarter of the rate, its samples an eighth of a cycle off its crests: they stand 3 dB
      // below the peaks between them, which alone pass the ceiling.
      {12, 0.25, false, kRate / 4.0, 0.125, -1.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gainDb << " dB, amplitude " << c.amplitude << ", " << c.hz << " Hz");
    const std::vector<i16> in = tone(c.amplitude, kRate, c.square, c.hz, c.phase);
    const std::vector<i16> out = played(in, c.gainDb);
    EXPECT_LT(peakOf(out), 32767);
    EXPECT_LE(AuTruePeakDb(out, 2), -1.0);
    EXPECT_NEAR(AuTruePeakDb(out, 2, kRate / 2), c.peakDb, 0.2);
    if (c.peakDb < -1.4) {
      const double gain = std::pow(10.0, c.gainDb / 20.0);
      for (size_t i = 0; i + 2 * kHostSpeakerDelay < in.size(); ++i) {
        ASSERT_EQ(out[i + 2 * kHostSpeakerDelay], std::lround(in[i] * gain)) << i;
      }
    }
  }
}

// A loud bass tone turned down by 7 to 12 dB: once the limiter has caught it, the gain holds steady
// through every cycle, so the wave keeps its shape (a gain that rose between the crests would bend it
// into harmonics).
TEST(HostSpeaker, HoldsALowToneDownWithoutBendingIt) {
  constexpr i32 kGain = 20;
  for (double hz : {40.0, 60.0, 80.0}) {
    for (double cutDb : {7.0, 12.0}) {
      SCOPED_TRACE(testing::Message() << hz << " Hz cut by " << cutDb << " dB");
      const double amplitude = std::pow(10.0, (cutDb - 1.4 - kGain) / 20);
      const std::vector<i16> in = tone(amplitude, kRate, false, hz);
      const std::vector<i16> out = played(in, kGain);
      double least = 1e9, most = 0;
      for (size_t i = kRate / 2; i + 2 * kHostSpeakerDelay < in.size(); ++i) {
        if (std::abs(in[i]) < 1000) continue;  // where rounding would hide the gain
        const double g = out[i + 2 * kHostSpeakerDelay] / static_cast<double>(in[i]);
        least = std::min(least, g);
        most = std::max(most, g);
      }
      EXPECT_LT(20 * std::log10(most / least), 0.05);
      EXPECT_NEAR(20 * std::log10(most) - kGain, -cutDb, 0.2);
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
    meant += static_cast<double>(in[i - 2 * kHostSpeakerDelay]) * in[i - 2 * kHostSpeakerDelay];
  }
  EXPECT_NEAR(10 * std::log10(heard / meant), 24, 0.1);
}
