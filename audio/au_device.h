// The abstract audio device and the device with the software mixer: the lowest channels of its bank
// are reserved for sound effects, one slot each, picked by priority; the device lock guards the
// channel records against the audio thread that mixes them.
#pragma once

#include <atomic>

#include "audio/au_lock.h"
#include "audio/au_mixer.h"

class QXSampleData;

class AuAudioDevice {
 public:
  virtual ~AuAudioDevice() = default;
  virtual i32 init() = 0;
  virtual i32 shutdown() = 0;
  virtual i32 setActive(i32 flag) = 0;
  virtual i32 playSample(QXSampleData* sample, u16 period, i16 priority, i32* outChannel, u8 flag) = 0;
  virtual i32 stopAll() = 0;
  virtual i32 setVolume(u16 volume) = 0;
  virtual i16 getVolume() = 0;
  virtual i32 update() = 0;
  virtual i32 getKind() = 0;
  // Asked before a channel is changed from outside or a player is attached.
  virtual bool canChangeChannel(i32 channel, i32 value) = 0;
  // Whether audio output exists.
  virtual bool hasOutput() = 0;
};

struct AuEffectSlot {
  u8 pending = 0;
  QXSampleData* sample = nullptr;
  u16 period = 0;
  u16 priority = 0;
  u8 flag = 0;
};

// What the output driver's callback needs to refill a buffer.
struct AuRefillBlock {
  std::atomic<u32> refillCounter{0};
  AuChannelBank* bank = nullptr;
  AuCriticalSection* lock = nullptr;
};

constexpr u16 AU_EFFECT_SLOTS = 4;

class AuMultichannelAudioDevice : public AuAudioDevice {
 public:
  AuMultichannelAudioDevice() = default;

  bool canChangeChannel(i32, i32) override { return isAvailable(); }
  bool hasOutput() override { return isAvailable(); }
  bool isAvailable() const { return true; }

  AuChannelBank* getChannelBank() { return &bank_; }
  void stopAllChannels();
  void setStereo(bool stereo) { bank_.setStereo(stereo); }
  // Also the first channel an attached tracker player uses.
  void setEffectChannelCount(u16 count);
  u16 effectChannelCount() const { return effectSlotCount_; }
  void setEffectsVolume(u16 volume);
  u16 getEffectsVolume() const { return effectsVolume_; }
  void startQueuedSounds();
  const AuEffectSlot& effectSlot(i32 i) const { return slots_[i]; }

  void lock() { lock_.enter(); }
  void unlock() { lock_.leave(); }
  AuCriticalSection& deviceLock() { return lock_; }

 protected:
  i32 playSampleOnSlot(QXSampleData* sample, u16 period, i16 priority, i32* outChannel, u8 flag);
  AuRefillBlock& refillBlock() { return refill_; }

 private:
  void _StartMixerSound(QXSampleData* sample, u16 period, i32 channel);

  // Created first and destroyed last, so that it exists whenever any operation can take it.
  AuCriticalSection lock_;
  u16 effectsVolume_ = 256;
  u16 effectSlotCount_ = 1;
  AuEffectSlot slots_[AU_EFFECT_SLOTS];
  AuRefillBlock refill_;
  AuChannelBank bank_;
};
