/*
 * Checks the channel bank's mixing down to the exact sample and byte position. The first tests
 * take one rule at a time: pitch to step, volume and pan, clamping, loops, offsets and the tick
 * callback. They set a sample on a channel, start a note, mix some frames and compare with numbers
 * worked out by hand or by a simple walk over positions. The last test compares random banks with
 * a plain second mixer, which reads the settings from the same bank but keeps its own positions,
 * so it has to be told whenever a note or an offset moves one.
 */
#include "audio/au_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct Bank {
  AuChannelBank bank;
  explicit Bank(i32 active, bool stereo = false) {
    bank.setOutputRate(AU_OUTPUT_RATE);
    bank.reset(active);
    bank.setStereo(stereo);
  }
  std::vector<i16> mix(u32 frames) {
    // The buffer starts at 1234 rather than 0, so a frame that the mix leaves unwritten shows up
    // even where silence is expected.
    std::vector<i16> out(frames * (bank.stereo() ? 2 : 1), 1234);
    bank.mix(out.data(), frames);
    return out;
  }
};

}  // namespace

TEST(AuMixer, PeriodToStepWorkedValues) {
  struct Case {
    i32 pitchBase;
    u32 step;
  } cases[] = {{4281, 23511}, {1553, 64877}, {4055, 24816}};
  // Steps are 16.16 fixed point, in samples per output frame: 23511 / 65536 is about 0.36. A
  // larger pitch base gives a smaller step.
  for (const Case& c : cases) {
    Bank b(4);
    u8 byte = 128;
    AuMixerChannel* ch = b.bank.channel(0);
    ch->setSample(&byte, &byte + 1, nullptr, c.pitchBase, AU_FORMAT_U8);
    ch->startNote(1712);
    EXPECT_EQ(ch->step(), c.step) << c.pitchBase;
    EXPECT_EQ(ch->halfPeriod(), 856);
  }
}

TEST(AuMixer, PeriodsThatGiveNoStepKeepTheOldOne) {
  Bank b(4);
  u8 byte = 128;
  AuMixerChannel* ch = b.bank.channel(0);
  ch->setSample(&byte, &byte + 1, nullptr, 4281, AU_FORMAT_U8);
  ch->setPeriod(1712);
  const u32 step = ch->step();
  // None of these has a positive half: 1 / 2 is already 0. The last is the lowest 32-bit value,
  // written as a subtraction because 2147483648 does not fit an int.
  for (i32 period : {1, 0, -1712, -2147483647 - 1}) {
    ch->setPeriod(period);
    EXPECT_EQ(ch->step(), step) << period;
    EXPECT_EQ(ch->halfPeriod(), 856) << period;
  }
  // Extreme notes do not overflow: the lowest gives no progress, the highest a large step.
  ch->setPeriod(2147483647);
  EXPECT_EQ(ch->step(), 0u);
  ch->setSample(&byte, &byte + 1, nullptr, 2147483647, AU_FORMAT_U8);
  ch->setPeriod(2);
  EXPECT_GT(ch->step(), 0u);
  ch->playNote(40, 0);
  ch->playNote(0, 12);  // not a note: nothing changes
}

TEST(AuMixer, NoteWithoutPitchBaseSilencesTheChannel) {
  Bank b(4);
  u8 bytes[4] = {0, 0, 0, 0};
  AuMixerChannel* ch = b.bank.channel(0);
  ch->setSample(bytes, bytes + 4, nullptr, 4281, AU_FORMAT_U8);
  ch->startNote(1712);
  EXPECT_FALSE(ch->silent());
  // A new sample without a pitch base must not go on at the step left over from the sample before
  // it.
  ch->setSample(bytes, bytes + 4, nullptr, 0, AU_FORMAT_U8);
  ch->startNote(1712);
  EXPECT_TRUE(ch->silent());
}

TEST(AuMixer, FourChannelMonoPeakOfAnUnsigned8BitSample) {
  Bank b(4);
  std::vector<u8> sample(1000, 0);  // -128 after the unsigned offset
  AuMixerChannel* ch = b.bank.channel(0);
  ch->setSample(sample.data(), sample.data() + sample.size(), nullptr, 4281, AU_FORMAT_U8);
  ch->setVolume(64);
  ch->startNote(1712);
  const std::vector<i16> out = b.mix(100);
  // Four channels leave a gain of 768 / 4 = 192: -128 x 64 x 192 >> 6 = -24576.
  for (i16 s : out) EXPECT_EQ(s, -24576);
}

TEST(AuMixer, StereoPans) {
  struct Case {
    i32 pan;
    i16 first;
    i16 second;
  } cases[] = {{15, 23040, 0}, {8, 12288, 10752}, {0, 0, 23040}, {-3, 0, 23040}, {20, 23040, 0}};
  // The sides get pan and 15 - pan sixteenths, so even a hard pan has 15/16: 64 x 16 x 15 / 16 =
  // 960, and 960 x 768 >> 5 = 23040. Pans outside 0 to 15 are clamped.
  for (const Case& c : cases) {
    Bank b(1, true);
    std::vector<u8> sample(100, 64);
    AuMixerChannel* ch = b.bank.channel(0);
    ch->setSample(sample.data(), sample.data() + sample.size(), nullptr, 4281, AU_FORMAT_S8);
    ch->setVolume(16);
    ch->setPan(c.pan);
    ch->startNote(1712);
    const std::vector<i16> out = b.mix(3);
    EXPECT_EQ(out[0], c.first) << c.pan;
    EXPECT_EQ(out[1], c.second) << c.pan;
    EXPECT_EQ(ch->pan(), c.pan < 0 ? 0 : (c.pan > 15 ? 15 : c.pan));
  }
}

// Every 8-bit value at every pan and a few volumes against the weighing written out: the sample times
// the volume, times the side's share of the pan over 16 (toward zero), through the gain of one voice.
TEST(AuMixer, EightBitStereoWeighsEveryValueAsWrittenOut) {
  for (u8 format : {AU_FORMAT_S8, AU_FORMAT_U8}) {
    for (i32 byte = 0; byte < 256; ++byte) {
      for (i32 pan = 0; pan < 16; ++pan) {
        for (i16 volume : {i16(1), i16(17), i16(64)}) {
          Bank b(1, true);
          std::vector<u8> sample(40, static_cast<u8>(byte));
          AuMixerChannel* ch = b.bank.channel(0);
          ch->setSample(sample.data(), sample.data() + sample.size(), nullptr, 4281, format);
          ch->setVolume(volume);
          ch->setPan(pan);
          ch->startNote(1712);
          const i32 value = format == AU_FORMAT_U8 ? byte - 128 : static_cast<i8>(byte);
          auto side = [&](i32 share) {
            // The division has to cut toward zero before the shift rounds down. For value -1,
            // volume 1 and share 15 it gives 0; a shift by 4 in its place would give -1 and an
            // output of -24.
            const i64 v = (static_cast<i64>(value * volume * share / 16) * 768) >> 5;
            return static_cast<i16>(std::clamp<i64>(v, -32767, 32767));
          };
          const std::vector<i16> out = b.mix(2);
          ASSERT_EQ(out[0], side(pan)) << byte << " " << pan << " " << volume;
          ASSERT_EQ(out[1], side(15 - pan)) << byte << " " << pan << " " << volume;
        }
      }
    }
  }
}

TEST(AuMixer, OutputClampsSymmetrically) {
  for (i16 value : {i16(-32768), i16(32767)}) {
    Bank b(1);
    std::vector<u8> sample;
    for (i32 i = 0; i < 50; ++i) {
      sample.push_back(static_cast<u8>(value & 0xFF));
      sample.push_back(static_cast<u8>((value >> 8) & 0xFF));
    }
    AuMixerChannel* ch = b.bank.channel(0);
    ch->setSample(sample.data(), sample.data() + sample.size(), nullptr, 4281, AU_FORMAT_S16);
    // For 16-bit samples 256 is full volume. One mono voice then has a gain of 768 >> 6 = 12, far
    // past the range both ways, and the lower limit is -32767, not -32768.
    ch->setVolume(256);
    ch->startNote(1712);
    EXPECT_EQ(b.mix(1)[0], value < 0 ? -32767 : 32767);
  }
}

// Walks a sample the way the mix is meant to: whole steps, the overshoot past the end dropped.
std::vector<i32> expectedPositions(u32 step, u32 length, i32 loopStart, u32 frames, u32 bytesPerSample) {
  std::vector<i32> positions;
  i64 pos = 0;
  u64 frac = 0;
  for (u32 f = 0; f < frames; ++f) {
    // A negative position means the sample has ended, which is why a loopStart of -1 serves as "no
    // loop".
    if (pos < 0) {
      positions.push_back(-1);
      continue;
    }
    positions.push_back(static_cast<i32>(pos));
    frac += step;
    pos += static_cast<i64>(frac >> 16) * bytesPerSample;
    frac &= 0xFFFF;
    // A sample counts only if all its bytes lie before the end. With length 10, loop start 4 and a
    // step of 3.5 the positions run 0, 3, 7, then 10 is past the end and becomes 4. The fraction
    // is kept across the jump.
    if (pos + bytesPerSample > length) pos = loopStart;
  }
  return positions;
}

TEST(AuMixer, LoopResumesExactlyAtLoopStartAndOneShotEndsMidBlock) {
  for (i32 loopStart : {4, -1}) {
    Bank b(3);  // gain 256: each output sample is 4 x the weighted sample
    std::vector<u8> sample(10);
    // Byte i holds i + 1, so an output value tells which byte was read, and 0 is left to mean
    // silence.
    for (i32 i = 0; i < 10; ++i) sample[i] = static_cast<u8>(i + 1);
    AuMixerChannel* ch = b.bank.channel(0);
    ch->setSample(sample.data(), sample.data() + 10, loopStart < 0 ? nullptr : sample.data() + loopStart, 1300,
                  AU_FORMAT_S8);
    ch->setVolume(1);
    ch->startNote(600);  // several samples per frame
    ASSERT_GT(ch->step(), 3u << 16);
    const std::vector<i16> out = b.mix(300);
    const std::vector<i32> pos = expectedPositions(ch->step(), 10, loopStart, 300, 1);
    for (u32 f = 0; f < 300; ++f) {
      EXPECT_EQ(out[f], pos[f] < 0 ? 0 : 4 * (pos[f] + 1)) << "frame " << f << " loop " << loopStart;
    }
    EXPECT_EQ(ch->silent(), loopStart < 0);
  }
}

TEST(AuMixer, SixteenBitSamplesAdvanceTwoBytesPerStepInMonoAndStereo) {
  for (bool stereo : {false, true}) {
    Bank b(4, stereo);
    std::vector<u8> sample(20000, 0);
    AuMixerChannel* ch = b.bank.channel(0);
    ch->setSample(sample.data(), sample.data() + sample.size(), nullptr, 4281, AU_FORMAT_S16);
    ch->startNote(1712);
    b.mix(1000);
    // Positions are noted before the advance, so entry 1000 is where the channel stands after 1000
    // frames. At step 23511 that is 358 samples, or 716 bytes.
    const std::vector<i32> pos = expectedPositions(ch->step(), 20000, -1, 1001, 2);
    EXPECT_EQ(ch->current() - ch->start(), pos[1000]) << stereo;
  }
}

TEST(AuMixer, LoopStartAtOrPastTheEndPlaysOnce) {
  Bank b(1);
  std::vector<u8> sample(8, 200);
  AuMixerChannel* ch = b.bank.channel(0);
  ch->setSample(sample.data(), sample.data() + 8, sample.data() + 8, 4281, AU_FORMAT_U8);
  EXPECT_EQ(ch->loopStart(), nullptr);
  ch->setSample(sample.data(), sample.data() + 7, sample.data() + 6, 4281, AU_FORMAT_S16);
  EXPECT_EQ(ch->loopStart(), nullptr);  // one byte left: no whole 16-bit sample
  ch->startNote(1712);
  b.mix(100);
  EXPECT_TRUE(ch->silent());
}

TEST(AuMixer, OffsetPastTheEndGoesToTheLoopOrSilence) {
  Bank b(1);
  std::vector<u8> sample(16, 200);
  AuMixerChannel* ch = b.bank.channel(0);
  ch->setSample(sample.data(), sample.data() + 16, nullptr, 4281, AU_FORMAT_U8);
  ch->startNote(1712);
  ch->setOffset(10);
  EXPECT_EQ(ch->current(), sample.data() + 10);
  ch->setOffset(16);
  EXPECT_TRUE(ch->silent());
  ch->setSample(sample.data(), sample.data() + 16, sample.data() + 2, 4281, AU_FORMAT_U8);
  // The largest offset must be recognised as past the end and not wrap round to an address inside
  // the sample.
  ch->setOffset(0xFFFFFFFF);
  EXPECT_EQ(ch->current(), sample.data() + 2);
}

TEST(AuMixer, NoActiveChannelsMixesSilence) {
  // With no channels there is no count to divide the gain by, yet the buffer must still be filled
  // with zeros.
  Bank b(0);
  for (i16 s : b.mix(300)) EXPECT_EQ(s, 0);
  EXPECT_EQ(b.bank.channel(0), nullptr);
  b.bank.reset(40);
  EXPECT_EQ(b.bank.activeCount(), AU_CHANNEL_COUNT);
  EXPECT_EQ(b.bank.channel(AU_CHANNEL_COUNT), nullptr);
}


TEST(AuMixer, TickCallbackRunsOnTheFrameItAskedFor) {
  Bank b(4);
  std::vector<u32> elapsed;
  // The callback gets the frames since its last call and returns how many to mix before the next.
  // The lambda captures nothing, so the list reaches it through the player pointer.
  b.bank.setTickCallback(
      [](AuChannelBank*, void* player, u32 frames) -> u32 {
        static_cast<std::vector<u32>*>(player)->push_back(frames);
        return 1837;
      },
      &elapsed);
  u64 mixed = 0;
  std::vector<i16> out(5000);
  // The chunks add up to 11567 frames and do not line up with 1837, so calls fall inside a chunk.
  // Seven are due, at 0, 1837 and so on to 11022.
  for (u32 chunk : {1u, 1000u, 2560u, 7u, 4999u, 3000u}) {
    b.bank.mix(out.data(), chunk);
    mixed += chunk;
  }
  // Called at frame 0 and at every multiple of 1837 mixed so far, each time seeing 1837 frames.
  ASSERT_EQ(elapsed.size(), (mixed + 1836) / 1837);
  EXPECT_EQ(elapsed[0], 0u);
  for (size_t i = 1; i < elapsed.size(); ++i) EXPECT_EQ(elapsed[i], 1837u) << i;
}

namespace {

// The mix written out frame by frame as the format describes it, reading the channels' settings from
// the bank and keeping each channel's position and fraction itself: a channel whose position holds no
// whole sample when a block starts goes to its loop start and sounds from the next block on.
class ReferenceMix {
 public:
  explicit ReferenceMix(AuChannelBank& bank) : bank_(bank) {}

  // Takes a channel's position from the bank, where a note or an offset has just set it.
  void follow(i32 c) { current_[c] = bank_.channel(c)->current(); }

  std::vector<i16> mix(u32 frames) {
    const bool stereo = bank_.stereo();
    // A whole-number division: five channels get 153. The bank must have at least one active
    // channel.
    const i64 gain = 768 / bank_.activeCount();
    // The block length affects the result, since a channel sent to its loop start stays silent
    // until the next block. Blocks are counted from the start of each call, and the last may be
    // short.
    const u32 block = stereo ? 128 : 256;
    std::vector<i16> out;
    for (u32 done = 0; done < frames; done += block) {
      const u32 n = std::min(block, frames - done);
      std::vector<i64> first(n, 0), second(n, 0);
      for (i32 c = 0; c < bank_.activeCount(); ++c) mixChannel(c, n, first, second);
      for (u32 f = 0; f < n; ++f) {
        out.push_back(static_cast<i16>(std::clamp<i64>((first[f] * gain) >> (stereo ? 5 : 6), -32767, 32767)));
        if (stereo) out.push_back(static_cast<i16>(std::clamp<i64>((second[f] * gain) >> 5, -32767, 32767)));
      }
    }
    return out;
  }

  const u8* current(i32 c) const { return current_[c]; }

 private:
  void mixChannel(i32 c, u32 n, std::vector<i64>& first, std::vector<i64>& second) {
    const AuMixerChannel& ch = *bank_.channel(c);
    const u8* start = ch.start();
    if (!current_[c]) return;
    const size_t bps = ch.format() == AU_FORMAT_S16 ? 2 : 1;
    const size_t size = static_cast<size_t>(ch.end() - start);
    const auto loop = ch.loopStart() ? std::optional<size_t>(ch.loopStart() - start) : std::nullopt;
    size_t at = static_cast<size_t>(current_[c] - start);
    u64 fraction = fraction_[c];
    // A one-byte sample read as 16-bit comes here at once, as 0 + 2 > 1. Without a loop the
    // position becomes null and the channel stays silent.
    if (at + bps > size) {
      current_[c] = ch.loopStart();
      return;
    }
    for (u32 f = 0; f < n; ++f) {
      const u8* p = start + at;
      const i64 sample = ch.format() == AU_FORMAT_U8   ? p[0] - 128
                         : ch.format() == AU_FORMAT_S8 ? static_cast<i8>(p[0])
                                                       : static_cast<i16>(p[0] | p[1] << 8);
      // Dividing by 256 brings 16-bit samples to the level of 8-bit ones: at volume 64, both
      // -32768 and -128 give -8192. The sums are 64-bit because the gain can take them past 32
      // bits: 4194304 x 768 is over three billion.
      const i64 s = ch.format() == AU_FORMAT_S16 ? sample * ch.volume() / 256 : sample * ch.volume();
      if (bank_.stereo()) {
        // Each channel's share is cut toward zero before it is added; dividing the finished sum
        // would give other values.
        first[f] += s * ch.pan() / 16;
        second[f] += s * (15 - ch.pan()) / 16;
      } else {
        first[f] += s;
      }
      fraction += ch.step();
      at += static_cast<size_t>(fraction >> 16) * bps;
      fraction &= 0xFFFF;
      if (at + bps > size) {
        if (!loop) {
          // The position is unsigned, so its largest value marks the end. Leaving the loop adds
          // nothing to the rest of the block.
          at = SIZE_MAX;
          break;
        }
        at = *loop;
      }
    }
    current_[c] = at == SIZE_MAX ? nullptr : start + at;
    fraction_[c] = fraction;
  }

  AuChannelBank& bank_;
  const u8* current_[AU_CHANNEL_COUNT] = {};
  u64 fraction_[AU_CHANNEL_COUNT] = {};
};

}  // namespace

// Random banks of every format, volume (the narrowest and the widest), pan, pitch, loop and length,
// mono and stereo, mixed in pieces of any length with their settings changed between the pieces,
// against the mix written out frame by frame: the same samples, and every channel where it should be.
TEST(AuMixer, RandomBanksMixAsWrittenOutFrameByFrame) {
  u32 seed = 11;
  // The fixed seed makes a failing scenario repeatable. The low bits of such a generator repeat
  // after a short cycle, so they are shifted out. n must not be 0.
  auto next = [&seed](u32 n) { return ((seed = seed * 1103515245u + 12345u) >> 8) % n; };
  std::vector<std::vector<u8>> samples;
  // The shortest lengths hold no sample, or barely one, when read as 16-bit.
  for (u32 length : {0u, 1u, 2u, 3u, 40u, 999u, 5000u, 20000u}) {
    std::vector<u8> s(length);
    for (u8& b : s) b = static_cast<u8>(next(256));
    samples.push_back(s);
  }
  // Values on both sides of where products leave 16 bits: 128 x 255 fits and 128 x 256 does not;
  // 2184 x 15 fits and 2185 x 15 does not.
  const i32 volumes[] = {0, 1, -1, 64, 255, 256, -255, -256, 2184, 2185, -2184, -2185, 32767, -32768};
  for (i32 scenario = 0; scenario < 300; ++scenario) {
    Bank b(1 + static_cast<i32>(next(AU_CHANNEL_COUNT)), next(2) == 1);
    ReferenceMix reference(b.bank);
    auto configure = [&](i32 c) {
      AuMixerChannel* ch = b.bank.channel(c);
      const std::vector<u8>& s = samples[next(static_cast<u32>(samples.size()))];
      const u8 format = std::array<u8, 3>{AU_FORMAT_U8, AU_FORMAT_S8, AU_FORMAT_S16}[next(3)];
      // The loop may start on the last byte, too late for a 16-bit sample. An empty sample gets
      // none, as next(0) would divide by zero.
      const u8* loop = next(3) != 0 && !s.empty() ? s.data() + next(static_cast<u32>(s.size())) : nullptr;
      ch->setSample(s.data(), s.data() + s.size(), loop, std::array<i32, 5>{1553, 4055, 4281, 600, 30000}[next(5)], format);
      ch->setVolume(static_cast<i16>(next(2) ? volumes[next(std::size(volumes))] : static_cast<i32>(next(4001)) - 2000));
      ch->setPan(static_cast<i32>(next(16)));
      ch->playNote(static_cast<i32>(next(8)), static_cast<i32>(next(12)));
      if (next(4) == 0) ch->setOffset(next(static_cast<u32>(s.size()) + 4));
      // This has to come after the note and the offset, as both can move the position.
      reference.follow(c);
    };
    for (i32 c = 0; c < b.bank.activeCount(); ++c) configure(c);
    for (i32 piece = 0; piece < 10; ++piece) {
      const u32 frames = next(600);
      const std::vector<i16> want = reference.mix(frames);
      std::vector<i16> got = b.mix(frames);
      ASSERT_EQ(got, want) << "scenario " << scenario << " piece " << piece;
      // Positions are compared as well, since a channel at volume 0 could drift without being
      // heard.
      for (i32 c = 0; c < b.bank.activeCount(); ++c)
        ASSERT_EQ(b.bank.channel(c)->current(), reference.current(c)) << "scenario " << scenario << " channel " << c;
      const i32 c = static_cast<i32>(next(static_cast<u32>(b.bank.activeCount())));
      // The first three changes leave the position alone, so the reference needs no follow();
      // configure() does its own. Periods 0 and 1 can come up and keep the old step.
      switch (next(4)) {
        case 0: b.bank.channel(c)->setVolume(static_cast<i16>(volumes[next(std::size(volumes))])); break;
        case 1: b.bank.channel(c)->setPan(static_cast<i32>(next(16))); break;
        case 2: b.bank.channel(c)->setPeriod(static_cast<i32>(next(4000))); break;
        default: configure(c); break;
      }
    }
  }
}
