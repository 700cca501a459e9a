// The software mixer: voices that walk through samples in memory with a 16.16 fixed-point step, and
// the bank of 32 of them that mixes into 16-bit mono or interleaved stereo frames, calling an attached
// sequencer between runs of mixing with sample accuracy.
#pragma once

#include <memory>

#include "base/qx_types.h"

constexpr i32 AU_CHANNEL_COUNT = 32;
constexpr u16 AU_OUTPUT_RATE = 22050;

// Periods of the notes C to B; 1712 plays a sample at about its own pitch, higher is lower.
extern const i16 kAuPeriodTable[12];

// Sample formats of the mixer.
constexpr u8 AU_FORMAT_U8 = 0;
constexpr u8 AU_FORMAT_S8 = 1;
constexpr u8 AU_FORMAT_S16 = 3;
constexpr i32 AuBytesPerSample(u8 format) { return format == AU_FORMAT_S16 ? 2 : 1; }

class AuMixerChannel {
 public:
  void setSample(const u8* start, const u8* end, const u8* loopStart, i32 pitchBase, u8 format);
  void setVolume(i16 volume) { volume_ = volume; }
  void setOffset(u32 bytes);
  void setPeriod(i32 period);
  void setPan(i32 pan);
  void stop() { current_ = nullptr; }
  void startNote(i32 period);
  void playNote(i32 octave, i32 semitone);

  bool silent() const { return current_ == nullptr; }
  i32 pitchBase() const { return pitchBase_; }
  i32 halfPeriod() const { return halfPeriod_; }
  u32 step() const { return step_; }
  i16 volume() const { return volume_; }
  u16 pan() const { return pan_; }
  const u8* start() const { return start_; }
  const u8* current() const { return current_; }
  const u8* loopStart() const { return loopStart_; }
  const u8* end() const { return end_; }
  u8 format() const { return format_; }

 private:
  friend class AuChannelBank;

  i32 pitchBase_ = 0;
  i32 halfPeriod_ = 0;
  u32 step_ = 0;
  i16 volume_ = 0;
  u16 pan_ = 0;
  u32 fraction_ = 0;
  const u8* start_ = nullptr;
  const u8* current_ = nullptr;
  const u8* loopStart_ = nullptr;
  const u8* end_ = nullptr;
  u16 outputRate_ = 0;
  u8 format_ = AU_FORMAT_U8;
  const i16* periodTable_ = kAuPeriodTable;
};

class AuChannelBank {
 public:
  // Called with (bank, player, frames mixed since the last call); answers the frames until the next.
  using TickCallback = u32 (*)(AuChannelBank* bank, void* player, u32 frames);

  AuChannelBank();

  void setOutputRate(u16 rate);
  void reset(i32 count);
  void stopAll();
  void setTickCallback(TickCallback callback, void* player);
  void setStereo(bool stereo) { stereo_ = stereo; }
  // Fills frames output frames (twice as many samples in stereo).
  void mix(i16* output, u32 frames);

  // Channel n, or none when n is not below the active count.
  AuMixerChannel* channel(i32 n);
  i32 activeCount() const { return activeCount_; }
  u16 outputRate() const { return outputRate_; }
  bool stereo() const { return stereo_; }
  TickCallback tickCallback() const { return tickCallback_; }

 private:
  void mixMono(i16* output, u32 frames);
  void mixStereo(i16* output, u32 frames);
  template <bool Stereo>
  void mixChannels(i32* acc, i32 frames);

  AuMixerChannel channels_[AU_CHANNEL_COUNT];
  i16 activeCount_ = 0;
  u16 outputRate_ = 0;
  bool stereo_ = false;
  TickCallback tickCallback_ = nullptr;
  void* player_ = nullptr;
  u32 framesToNextTick_ = 0;
  u32 framesSinceLastTick_ = 0;
  std::unique_ptr<i32[]> accumulators_;
  i16 blockLength_ = 256;
};
