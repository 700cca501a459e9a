/*
 * Turns the frame counts reported by the mixer bank into ticks, rows, patterns and orders. The
 * bank calls tickThunk(), tick() moves the position on, and the subclass's processRow() or
 * processTick() comes back to the shared effect routines, which update states_ and push volume and
 * period to the bank's channels. The value tick() returns tells the bank when to call next.
 * Attaching, detaching, changing the song and setting the volume take the device lock before the
 * player lock. setSong() and attachBank() then call reset(), which may lock again, so the critical
 * sections must be re-enterable.
 */
#include "audio/au_player.h"

#include <algorithm>

#include "audio/au_device.h"
#include "base/qx_status.h"

// Only the positive half is stored; applyVibrato() supplies the sign. The length must stay a power
// of two, because the position is masked with AU_SINE_STEPS - 1.
const u8 kAuSineTable[AU_SINE_STEPS] = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                        224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                        212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

namespace {

// With nothing to play, the bank is asked to call back after this many frames, so a song set later
// is picked up then.
constexpr u32 kNoSongFrames = 8000;

}  // namespace

AuSongPlayer::~AuSongPlayer() { detach(); }

void AuSongPlayer::detach() {
  AuPlayerLock guard(deviceLock_, lock_);
  // The bank holds a raw pointer to this player, which must be gone before the player is. A
  // callback other than this class's thunk is left in place.
  if (bank_ && bank_->tickCallback() == &tickThunk) bank_->setTickCallback(nullptr, nullptr);
  bank_ = nullptr;
}

u32 AuSongPlayer::tickThunk(AuChannelBank*, void* player, u32 frames) {
  return static_cast<AuSongPlayer*>(player)->tick(frames);
}

AuMixerChannel* AuSongPlayer::mixerChannel(i32 c) const {
  return bank_ && c >= 0 && c < channelCount_ ? bank_->channel(firstMusicChannel + c) : nullptr;
}

void AuSongPlayer::setTempo(i32 tempo) {
  // The floor of 32 keeps the divisor above zero (2 * 32 / 5 = 12). Tempo 125 gives 50 ticks a
  // second, so 22050 / 50 = 441 frames. The minimum of 1 frame keeps tick() from taking a counter
  // of 0 for a finished tick.
  tempo_ = std::max(tempo, 32);
  const u32 rate = bank_ ? bank_->outputRate() : AU_OUTPUT_RATE;
  framesPerTick_ = std::max<u32>(1, rate / static_cast<u32>((2 * tempo_) / 5));
}

// Only notes the target; tick() goes there once the current row has run all its ticks. A later
// jump in the same row replaces an earlier one.
void AuSongPlayer::jumpTo(i32 order) {
  jumpPending_ = true;
  jumpOrder_ = static_cast<u8>(order);
  jumpRow_ = 0;
}

void AuSongPlayer::resetBase() {
  const bool playable = song_ && song_->loaded();
  // The tick length depends on the bank's rate, so without a bank tempo and speed stay as they are
  // until attachBank() resets again.
  if (bank_) {
    bank_->stopAll();
    if (playable) {
      setTempo(song_->initialTempo());
      speed_ = song_->initialSpeed();
    }
  }
  for (AuChannelState& s : states_) s = AuChannelState{};
  if (song_) {
    for (i32 c = 0; c < AU_SONG_CHANNELS; ++c) states_[c].pan = song_->channel(c).pan;
  }
  currentOrder = currentPattern_ = row_ = tick_ = 0;
  frameCounter_ = 0;
  jumpPending_ = false;
  jumpOrder_ = jumpRow_ = 0;
  read_ = readEnd_ = nullptr;
  newPattern_ = true;
  halted_ = false;
  if (playable) globalVolume_ = song_->globalVolume();
  if (bank_ && bank_->tickCallback() == &tickThunk) bank_->setTickCallback(&tickThunk, this);
}

void AuSongPlayer::setSong(AuSong* song) {
  AuPlayerLock guard(deviceLock_, lock_);
  song_ = nullptr;
  // Voices may point into the old song's sample memory, so they stop before the new song goes in.
  // song_ is set ahead of reset() because resetBase() reads it.
  if (bank_) bank_->stopAll();
  // With firstMusicChannel at 8, a 32-channel song gets 24 channels and the bank is reset to 32.
  const i32 first = std::clamp<i32>(firstMusicChannel, 0, AU_CHANNEL_COUNT);
  // The music gets only the channels the bank holds above the effect channels.
  channelCount_ = static_cast<i16>(song ? std::min(song->countChannels(), AU_CHANNEL_COUNT - first) : 0);
  if (bank_) bank_->reset(first + channelCount_);
  song_ = song;
  reset();
}

i32 AuSongPlayer::attachBank(AuChannelBank* bank) {
  AuPlayerLock guard(deviceLock_, lock_);
  // The bank must not be null. The channel count is worked out again because firstMusicChannel may
  // have changed since setSong().
  bank_ = bank;
  const i32 first = std::clamp<i32>(firstMusicChannel, 0, AU_CHANNEL_COUNT);
  if (song_) channelCount_ = static_cast<i16>(std::min(song_->countChannels(), AU_CHANNEL_COUNT - first));
  bank_->reset(first + (song_ ? channelCount_ : 0));
  // Installed before reset(), because resetBase() renews the callback only where it is already
  // this thunk.
  bank_->setTickCallback(&tickThunk, this);
  reset();
  return QX_OK;
}

i32 AuSongPlayer::setDevice(AuMultichannelAudioDevice* device) {
  if (!device || !device->canChangeChannel(firstMusicChannel, 0)) return QX_ERR_UNSUPPORTED;
  // Set before attachBank(), so that the bank is switched under the device's lock too.
  deviceLock_ = &device->deviceLock();
  device->setEffectChannelCount(static_cast<u16>(std::max<i16>(firstMusicChannel, 0)));
  return attachBank(device->getChannelBank());
}

void AuSongPlayer::applyStateVolume(i32 c) {
  if (AuMixerChannel* ch = mixerChannel(c)) {
    // Global volume 64, channel volume 32 and song volume 128 give 64 * 32 / 64 = 32, then 32 *
    // 128 / 256 = 16.
    ch->setVolume(static_cast<i16>((globalVolume_ * states_[c].volume / AU_VOLUME_FULL) * songVolume_ / 256));
  }
}

void AuSongPlayer::setVolume(i32 volume) {
  AuPlayerLock guard(deviceLock_, lock_);
  songVolume_ = volume;
  for (i32 c = 0; c < channelCount_; ++c) applyStateVolume(c);
}

u32 AuSongPlayer::tick(u32 frames) {
  if (!song_ || !song_->loaded() || halted_) return kNoSongFrames;
  AuLockGuard guard(lock_);
  // After a reset no pattern is open yet, so frames mixed before the first row do not count
  // towards its tick.
  if (!newPattern_) frameCounter_ += frames;
  // Each round reads at most one order entry; a list that never reaches a pattern (possible only
  // through a speed of 0 over one-row patterns) is stopped rather than spun on the audio thread.
  i32 rounds = 2 * song_->orderCount() + 4;
  do {
    if (frameCounter_ >= framesPerTick_) {
      frameCounter_ = 0;
      ++tick_;
    }
    // At speed 6, tick 0 plays the row, ticks 1 to 5 run processTick(), and reaching 6 ends the
    // row. A pending jump takes the place of the step to the next row.
    if (tick_ >= speed_) {
      tick_ = 0;
      if (jumpPending_) {
        row_ = jumpRow_;
        currentOrder = jumpOrder_;
        newPattern_ = true;
        jumpPending_ = false;
      } else {
        ++row_;
      }
    }
    if (row_ >= rowsInPattern()) {
      row_ = 0;
      ++currentOrder;
      newPattern_ = true;
    }
    if (currentOrder < 0 || currentOrder >= song_->orderCount()) currentOrder = 0;
    // A call in the middle of a tick plays nothing and only answers the frames left.
    if (frameCounter_ != 0) break;
    if (tick_ == 0) processRow();
    else processTick();
    if (--rounds < 0) {
      halted_ = true;
      if (bank_) bank_->stopAll();
      return kNoSongFrames;
    }
  } while (newPattern_);
  // Read after the row has run, so a tempo command already sets the length of its own tick.
  return framesPerTick_ - frameCounter_;
}

// Entry 255 restarts the list and 254 is skipped. Both leave newPattern_ set, so tick() goes round
// again and wraps currentOrder before the next read.
bool AuSongPlayer::stepOrderList() {
  if (!newPattern_) return true;
  const u8 entry = song_->order(currentOrder);
  if (entry == 255) {
    currentOrder = 0;
    return false;
  }
  if (entry == 254) {
    ++currentOrder;
    return false;
  }
  currentPattern_ = entry;
  row_ = tick_ = 0;
  frameCounter_ = 0;
  startPattern(entry);
  newPattern_ = false;
  return true;
}

void AuSongPlayer::doSongCommand(const AuCell& cell) {
  switch (cell.command) {
    case kCmdA: speed_ = cell.parameter; break;
    case kCmdB: jumpTo(cell.parameter); break;
    case kCmdC: jumpTo(currentOrder + 1); break;
    case kCmdT: setTempo(cell.parameter); break;
    default: break;
  }
}

void AuSongPlayer::doChannelEffect(i32 c, const AuCell& cell, bool rowTick) {
  const u8 p = cell.parameter;
  switch (cell.command) {
    case kCmdD: volumeSlide(c, p, rowTick); break;
    case kCmdE: portamentoDown(c, p, rowTick); break;
    case kCmdF: portamentoUp(c, p, rowTick); break;
    case kCmdG: tonePortamento(c, cell.note, p, rowTick); break;
    case kCmdH: vibrato(c, p, rowTick); break;
    case kCmdK:
      volumeSlide(c, p, rowTick);
      // Parameter 0 keeps the stored vibrato speed and depth; the cell's parameter belongs to the
      // volume slide.
      vibrato(c, 0, rowTick);
      break;
    case kCmdO: sampleOffset(c, p, rowTick); break;
    case kCmdS: specialCommand(c, p, rowTick); break;
    default: break;
  }
}

void AuSongPlayer::volumeSlide(i32 c, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[c];
  if (parameter == 0) parameter = s.lastVolumeSlide;
  else s.lastVolumeSlide = parameter;
  // The order of the tests settles the overlaps: 0x0F slides down by 15 and 0xF0 up by 15, while
  // 0xF2 takes 2 off once, on the row tick. At speed 6, 0x04 takes 4 off on five ticks, 20 in all,
  // or 24 with fast slides. A pair such as 0x35 changes nothing.
  const i32 x = parameter >> 4;
  const i32 y = parameter & 15;
  const bool slideTick = !rowTick || song_->fastVolumeSlides();
  i32 v = s.volume;
  if (x == 0) {
    if (slideTick) v -= y;
  } else if (y == 0) {
    if (slideTick) v += x;
  } else if (x == 15) {
    if (rowTick) v -= y;
  } else if (y == 15) {
    if (rowTick) v += x;
  }
  s.volume = static_cast<i16>(std::clamp(v, 0, AU_VOLUME_FULL));
  applyStateVolume(c);
}

void AuSongPlayer::portamentoDown(i32 c, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[c];
  if (rowTick) {
    // E, F and G share slideSpeed, so a zero parameter goes on with the last one stored. With a
    // multiplier of 4, parameter 2 adds 8 on each later tick; a longer period is a lower pitch.
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
    return;
  }
  if (parameter >= 0xE0) return;
  s.halfPeriod = static_cast<i16>(std::min(s.halfPeriod + s.slideSpeed, kMaxHalfPeriod));
  if (AuMixerChannel* ch = mixerChannel(c)) ch->setPeriod(2 * s.halfPeriod);
}

void AuSongPlayer::portamentoUp(i32 c, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[c];
  if (rowTick) {
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
    return;
  }
  if (parameter >= 0xE0) return;
  s.halfPeriod = static_cast<i16>(std::max(s.halfPeriod - s.slideSpeed, kMinHalfPeriod));
  if (AuMixerChannel* ch = mixerChannel(c)) ch->setPeriod(2 * s.halfPeriod);
}

void AuSongPlayer::tonePortamento(i32 c, u8 note, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[c];
  if (rowTick) {
    const i32 octave = note >> 4;
    const i32 semitone = note & 15;
    if (note != 0 && note < 254 && semitone < 12) {
      // For a table entry of 1712, octave 4 gives 27392 >> 5 = 856. A row without a note keeps the
      // earlier target.
      s.portamentoTarget = (kAuPeriodTable[semitone] * 16) >> (octave + 1);
    }
    if (parameter) s.slideSpeed = static_cast<i16>(multiplier_ * parameter);
    return;
  }
  if (s.halfPeriod < s.portamentoTarget) {
    s.halfPeriod = static_cast<i16>(std::min(s.halfPeriod + s.slideSpeed, s.portamentoTarget));
  } else if (s.halfPeriod > s.portamentoTarget) {
    s.halfPeriod = static_cast<i16>(std::max(s.halfPeriod - s.slideSpeed, s.portamentoTarget));
  }
  if (AuMixerChannel* ch = mixerChannel(c)) ch->setPeriod(2 * s.halfPeriod);
}

void AuSongPlayer::vibrato(i32 c, u8 parameter, bool rowTick) {
  AuChannelState& s = states_[c];
  if (rowTick) {
    if (parameter) {
      s.vibratoSpeed = parameter >> 4;
      s.vibratoDepth = static_cast<u8>(multiplier_ * (parameter & 15));
    }
    return;
  }
  applyVibrato(c);
}

void AuSongPlayer::applyVibrato(i32 c) {
  AuChannelState& s = states_[c];
  // The position runs from -32 to 31: its low five bits pick the step and its sign the half wave.
  // From 30, speed 4 leads to 34, which wraps to -30, step 2 of the negative half. halfPeriod
  // itself stays unchanged, so the pitch swings around it.
  i32 delta = kAuSineTable[s.vibratoPosition & (AU_SINE_STEPS - 1)] * s.vibratoDepth / 128;
  if (s.vibratoPosition < 0) delta = -delta;
  s.vibratoDelta = static_cast<i16>(delta);
  if (AuMixerChannel* ch = mixerChannel(c)) ch->setPeriod(2 * (s.halfPeriod + delta));
  i32 position = s.vibratoPosition + s.vibratoSpeed;
  if (position >= AU_SINE_STEPS) position -= 2 * AU_SINE_STEPS;
  s.vibratoPosition = static_cast<i8>(position);
}

void AuSongPlayer::sampleOffset(i32 c, u8 parameter, bool rowTick) {
  if (!rowTick) return;
  if (AuMixerChannel* ch = mixerChannel(c)) ch->setOffset(static_cast<u32>(parameter) * 256);
}

void AuSongPlayer::specialCommand(i32 c, u8 parameter, bool rowTick) {
  const i32 x = parameter & 15;
  switch (parameter >> 4) {
    case 0x8:
      // Changes only the state; the mixer channel gets the new pan when its next note starts.
      if (rowTick) states_[c].pan = static_cast<u8>(15 - x);
      break;
    case 0xC:
      // A cut at tick 0, or at a tick the speed never reaches, does nothing. The state keeps its
      // volume, so the next applyStateVolume() makes the channel audible again.
      if (!rowTick && tick_ == x) {
        if (AuMixerChannel* ch = mixerChannel(c)) ch->setVolume(0);
      }
      break;
    default:
      break;
  }
}
