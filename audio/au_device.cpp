/*
 * Starts sound effects on the lowest channels of the mixer bank and sets their volume. Playing a
 * sample picks a slot, records the request in it and hands it to _StartMixerSound, which loads the
 * mixer channel of the same index. The methods take the device lock themselves; it is re-entrant,
 * so one may call another while holding it.
 */
#include "audio/au_device.h"

#include <algorithm>

#include "audio/au_sample_data.h"
#include "base/qx_status.h"

void AuMultichannelAudioDevice::stopAllChannels() {
  AuLockGuard guard(lock_);
  bank_.stopAll();
}

void AuMultichannelAudioDevice::setEffectChannelCount(u16 count) {
  AuLockGuard guard(lock_);
  // The loops here index slots_ up to this count, so it must not pass the size of that array.
  effectSlotCount_ = std::min(count, AU_EFFECT_SLOTS);
}

void AuMultichannelAudioDevice::setEffectsVolume(u16 volume) {
  AuLockGuard guard(lock_);
  effectsVolume_ = volume;
  const i32 count = bank_.activeCount();
  // At volume 256 with 4 slots, 4 active channels give 4 * 256 / 4 = 256, and 8 give (8 / 2) * 256
  // / 4 = 256 as well.
  const i32 share = count <= effectSlotCount_ ? count * volume / 4 : (count / 2) * volume / 4;
  for (i32 i = 0; i < effectSlotCount_; ++i) {
    if (AuMixerChannel* ch = bank_.channel(i)) ch->setVolume(static_cast<i16>(std::min(share, 32767)));
  }
}

i32 AuMultichannelAudioDevice::playSampleOnSlot(QXSampleData* sample, u16 period, i16 priority, i32* outChannel,
                                                u8 flag) {
  if (!sample) {
    if (outChannel) *outChannel = -1;
    return QX_ERR_NOT_FOUND;
  }
  AuLockGuard guard(lock_);
  i32 chosen = -1;
  for (i32 i = 0; i < effectSlotCount_ && chosen < 0; ++i) {
    const AuMixerChannel* ch = bank_.channel(i);
    if (!slots_[i].pending && (!ch || ch->silent())) chosen = i;
  }
  for (i32 i = 0; i < effectSlotCount_ && chosen < 0; ++i) {
    // A started sound keeps one less than the priority it asked for, so an equal one can replace
    // it: a request of 5 leaves 4, and 4 < 5.
    if (static_cast<i32>(slots_[i].priority) < priority) chosen = i;
  }
  // A sound that finds no slot still answers QX_OK; only the channel -1 tells the caller.
  if (chosen < 0) {
    if (outChannel) *outChannel = -1;
    return QX_OK;
  }
  AuEffectSlot& slot = slots_[chosen];
  slot.flag = flag;
  slot.pending = 1;
  slot.sample = sample;
  slot.period = period;
  slot.priority = static_cast<u16>(priority);
  _StartMixerSound(sample, period, chosen);
  if (outChannel) *outChannel = chosen;
  slot.pending = 0;
  slot.priority = static_cast<u16>(slot.priority - 1);
  return QX_OK;
}

void AuMultichannelAudioDevice::_StartMixerSound(QXSampleData* sample, u16 period, i32 channel) {
  AuLockGuard guard(lock_);
  AuMixerChannel* ch = bank_.channel(channel);
  if (!ch || !sample->samples() || sample->rate() == 0) return;
  const u8* start = sample->samples();
  // The base falls as the rate rises, and the mixer then steps faster: 22050 gives 1553.
  const i32 pitchBase = sample->rate() == 8000 ? 4281 : 34254848 / sample->rate();
  ch->setSample(start, start + sample->sampleBytes(), nullptr, pitchBase,
                sample->bits() == 8 ? AU_FORMAT_U8 : AU_FORMAT_S16);
  ch->setVolume(static_cast<i16>(std::min<i32>(effectsVolume_, 32767)));
  ch->setPan(8);
  ch->startNote(period);
}

void AuMultichannelAudioDevice::startQueuedSounds() {
  AuLockGuard guard(lock_);
  for (i32 i = 0; i < effectSlotCount_; ++i) {
    AuEffectSlot& slot = slots_[i];
    if (!slot.pending) continue;
    _StartMixerSound(slot.sample, slot.period, i);
    slot.pending = 0;
    slot.priority = static_cast<u16>(slot.priority - 1);
  }
}
