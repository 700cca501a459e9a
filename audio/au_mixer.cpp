#include "audio/au_mixer.h"

#include <algorithm>
#include <cstring>

const i16 kAuPeriodTable[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 907};

namespace {

// Whether a read of one sample at p stays inside the sample.
bool readable(const u8* p, const u8* end, i32 bps) { return p && end - p >= bps; }

template <u8 Format>
i32 sampleAt(const u8* p) {
  if constexpr (Format == AU_FORMAT_U8) return static_cast<i32>(p[0]) - 128;
  if constexpr (Format == AU_FORMAT_S8) return static_cast<i8>(p[0]);
  return static_cast<i16>(static_cast<u16>(p[0] | (p[1] << 8)));
}

// A sample scaled by the channel's volume, as the mix adds it.
template <u8 Format>
i32 weigh(i32 sample, i32 volume) {
  if constexpr (Format == AU_FORMAT_S16) return sample * volume / 256;
  return sample * volume;
}

i16 clampOutput(i64 v) { return static_cast<i16>(std::clamp<i64>(v, -32767, 32767)); }

// The bank's accumulators: a mono block's frames, or a stereo block's two halves.
constexpr i32 kAccumulators = 256;

// Frames of a stereo block: the first samples of its frames fill the first half of the accumulators,
// the second samples the other half.
constexpr i32 kStereoBlock = 128;

// Reads run samples from p at the positions pos, pos + step, ... (16.16 fixed point) into s; answers
// the position after them. Four to a step, as the loop's own work is most of a read.
template <u8 Format, typename T>
u64 readRun(const u8* p, u64 pos, u64 step, i32 run, T* s) {
  constexpr i32 bps = AuBytesPerSample(Format);
  auto at = [p](u64 position) { return static_cast<T>(sampleAt<Format>(p + (position >> 16) * bps)); };
  i32 k = 0;
  for (; k + 4 <= run; k += 4, pos += 4 * step) {
    s[k] = at(pos);
    s[k + 1] = at(pos + step);
    s[k + 2] = at(pos + 2 * step);
    s[k + 3] = at(pos + 3 * step);
  }
  for (; k < run; ++k, pos += step) s[k] = at(pos);
  return pos;
}

// Adds a run of samples weighed and panned to a stereo block's accumulators. T is the lanes' type:
// 16 bits where the caller knows that the weighed samples and the factors fit.
template <u8 Format, typename T>
void panRun(const T* s, i32 run, i32 volume, i32 left, i32* a) {
  if constexpr (Format == AU_FORMAT_S16) {
    const T v = static_cast<T>(volume), l = static_cast<T>(left), r = static_cast<T>(15 - left);
    for (i32 k = 0; k < run; ++k) {
      const T w = static_cast<T>(s[k] * v / 256);
      a[k] += w * l / 16;
      a[k + kStereoBlock] += w * r / 16;
    }
  } else {
    // An 8-bit sample is weighed without rounding, so volume and pan make one factor per side.
    const T l = static_cast<T>(volume * left), r = static_cast<T>(volume * (15 - left));
    for (i32 k = 0; k < run; ++k) {
      a[k] += s[k] * l / 16;
      a[k + kStereoBlock] += s[k] * r / 16;
    }
  }
}

// Mixes one channel into frames accumulators (one per frame in mono, two in stereo) and leaves its
// position where the block ended. The frames are mixed in runs that cannot pass the sample's end, so
// that the inner loop only reads and steps; the end (and the loop back) is handled once per run.
template <u8 Format, bool Stereo>
void mixChannel(AuMixerChannel& ch, const u8*& current, u32& fraction, i32* acc, i32 frames) {
  constexpr i32 bps = AuBytesPerSample(Format);
  const i32 volume = ch.volume();
  const i32 left = ch.pan();
  const u64 step = ch.step();
  const u8* end = ch.end();
  const u8* p = current;
  u64 frac = fraction;
  // Whether a weighed 16-bit sample, or an 8-bit sample's factor, fits 16 bits.
  const bool narrow = Format == AU_FORMAT_S16 ? volume >= -255 && volume <= 255 : volume >= -2184 && volume <= 2184;
  if (!readable(p, end, bps)) {
    current = ch.loopStart();
    return;
  }
  i32 f = 0;
  while (f < frames) {
    // Whole samples readable from p, and the frames until the position steps past the last of them.
    const u64 whole = static_cast<u64>(end - p) / bps;
    const u64 untilEnd = step ? ((whole << 16) - frac + step - 1) / step : ~0ull;
    const i32 run = static_cast<i32>(std::min<u64>(untilEnd, static_cast<u64>(frames - f)));
    u64 pos = frac;
    i32* a = acc + f;
    if constexpr (Stereo) {
      // Read the run first, then weigh and pan it in a loop that the compiler can vectorise, in 16-bit
      // lanes where the products fit them.
      if (narrow) {
        i16 s[kStereoBlock];
        pos = readRun<Format>(p, pos, step, run, s);
        panRun<Format, i16>(s, run, volume, left, a);
      } else {
        i32 s[kStereoBlock];
        pos = readRun<Format>(p, pos, step, run, s);
        panRun<Format, i32>(s, run, volume, left, a);
      }
    } else {
      // The same in mono, always in 16-bit lanes: a sample and the volume fit them.
      i16 s[kAccumulators];
      pos = readRun<Format>(p, pos, step, run, s);
      const i16 v = static_cast<i16>(volume);
      for (i32 k = 0; k < run; ++k) a[k] += weigh<Format>(s[k], v);
    }
    f += run;
    frac = pos & 0xFFFF;
    if (static_cast<u64>(run) == untilEnd) {
      // The overshoot is dropped: a looping sample resumes exactly at its loop start.
      p = ch.loopStart();
      if (!p) break;
    } else {
      p += (pos >> 16) * bps;
    }
  }
  current = p;
  fraction = static_cast<u32>(frac);
}

}  // namespace

void AuMixerChannel::setSample(const u8* start, const u8* end, const u8* loopStart, i32 pitchBase, u8 format) {
  const i32 bps = AuBytesPerSample(format);
  if (end < start) end = start;
  // A loop that leaves no whole sample before the end would read past it: play once instead.
  if (loopStart && (loopStart < start || !readable(loopStart, end, bps))) loopStart = nullptr;
  start_ = start;
  end_ = end;
  loopStart_ = loopStart;
  pitchBase_ = pitchBase;
  format_ = format;
}

void AuMixerChannel::setOffset(u32 bytes) {
  if (!start_) return;
  if (static_cast<u64>(bytes) + AuBytesPerSample(format_) > static_cast<u64>(end_ - start_)) {
    current_ = loopStart_;  // past the end, as the mix treats it
    return;
  }
  current_ = start_ + bytes;
}

void AuMixerChannel::setPeriod(i32 period) {
  const i64 h = period >> 1;
  const i64 t = (static_cast<i64>(pitchBase_) * h) >> 12;
  const i64 rate = outputRate_ >> 5;
  // A zero or negative t (a period pushed below 2 by a slide or vibrato) keeps the old step.
  if (t <= 0 || rate == 0) return;
  halfPeriod_ = static_cast<i32>(h);
  const i64 step = ((14143864 / t) << 10) / rate;
  step_ = static_cast<u32>(std::min<i64>(step, 0xFFFFFFFF));
}

void AuMixerChannel::setPan(i32 pan) { pan_ = static_cast<u16>(std::clamp(pan, 0, 15)); }

void AuMixerChannel::startNote(i32 period) {
  if (pitchBase_ == 0) {
    stop();
    return;
  }
  setPeriod(period);
  current_ = readable(start_, end_, AuBytesPerSample(format_)) ? start_ : nullptr;
}

void AuMixerChannel::playNote(i32 octave, i32 semitone) {
  if (semitone < 0 || semitone > 11) return;
  const i32 shift = std::clamp(octave, 0, 31);
  startNote(((static_cast<i32>(periodTable_[semitone]) * 16) >> shift) * 2);
}

AuChannelBank::AuChannelBank() : accumulators_(new i32[kAccumulators]) {}

void AuChannelBank::setOutputRate(u16 rate) {
  outputRate_ = rate;
  for (AuMixerChannel& ch : channels_) {
    ch.outputRate_ = rate;
    ch.periodTable_ = kAuPeriodTable;
  }
}

void AuChannelBank::reset(i32 count) {
  activeCount_ = static_cast<i16>(std::clamp(count, 0, AU_CHANNEL_COUNT));
  for (AuMixerChannel& ch : channels_) {
    ch = AuMixerChannel();
    if (outputRate_ != 0) ch.outputRate_ = outputRate_;
  }
}

void AuChannelBank::stopAll() {
  for (AuMixerChannel& ch : channels_) ch.stop();
}

void AuChannelBank::setTickCallback(TickCallback callback, void* player) {
  framesToNextTick_ = 0;
  framesSinceLastTick_ = 0;
  tickCallback_ = callback;
  player_ = player;
}

AuMixerChannel* AuChannelBank::channel(i32 n) {
  return n >= 0 && n < activeCount_ ? &channels_[n] : nullptr;
}

void AuChannelBank::mix(i16* output, u32 frames) {
  const u32 samplesPerFrame = stereo_ ? 2 : 1;
  auto mixRun = [this](i16* out, u32 n) { stereo_ ? mixStereo(out, n) : mixMono(out, n); };
  if (!tickCallback_) {
    mixRun(output, frames);
    return;
  }
  while (frames > 0) {
    if (framesToNextTick_ == 0) {
      framesToNextTick_ = tickCallback_(this, player_, framesSinceLastTick_);
      framesSinceLastTick_ = 0;
      // A sequencer that asks for no frames would never let the mix move on.
      if (framesToNextTick_ == 0) framesToNextTick_ = 1;
    }
    const u32 n = std::min(frames, framesToNextTick_);
    mixRun(output, n);
    framesToNextTick_ -= n;
    framesSinceLastTick_ += n;
    output += n * samplesPerFrame;
    frames -= n;
  }
}

template <bool Stereo>
void AuChannelBank::mixChannels(i32* acc, i32 frames) {
  for (i32 c = 0; c < activeCount_; ++c) {
    AuMixerChannel& ch = channels_[c];
    if (!ch.current_) continue;
    switch (ch.format_) {
      case AU_FORMAT_U8: mixChannel<AU_FORMAT_U8, Stereo>(ch, ch.current_, ch.fraction_, acc, frames); break;
      case AU_FORMAT_S8: mixChannel<AU_FORMAT_S8, Stereo>(ch, ch.current_, ch.fraction_, acc, frames); break;
      default: mixChannel<AU_FORMAT_S16, Stereo>(ch, ch.current_, ch.fraction_, acc, frames); break;
    }
  }
}

void AuChannelBank::mixMono(i16* output, u32 frames) {
  if (activeCount_ <= 0) {
    std::memset(output, 0, frames * sizeof(i16));
    return;
  }
  const i64 gain = 768 / activeCount_;
  i32* acc = accumulators_.get();
  while (frames > 0) {
    const i32 n = static_cast<i32>(std::min<u32>(frames, static_cast<u32>(blockLength_)));
    std::fill(acc, acc + n, 0);
    mixChannels<false>(acc, n);
    for (i32 f = 0; f < n; ++f) output[f] = clampOutput((acc[f] * gain) >> 6);
    output += n;
    frames -= static_cast<u32>(n);
  }
}

void AuChannelBank::mixStereo(i16* output, u32 frames) {
  if (activeCount_ <= 0) {
    std::memset(output, 0, frames * 2 * sizeof(i16));
    return;
  }
  const i64 gain = 768 / activeCount_;
  i32* acc = accumulators_.get();
  while (frames > 0) {
    const i32 n = static_cast<i32>(std::min<u32>(frames, kStereoBlock));
    std::fill(acc, acc + n, 0);
    std::fill(acc + kStereoBlock, acc + kStereoBlock + n, 0);
    mixChannels<true>(acc, n);
    for (i32 i = 0; i < n; ++i) {
      output[2 * i] = clampOutput((acc[i] * gain) >> 5);
      output[2 * i + 1] = clampOutput((acc[kStereoBlock + i] * gain) >> 5);
    }
    output += 2 * n;
    frames -= static_cast<u32>(n);
  }
}
