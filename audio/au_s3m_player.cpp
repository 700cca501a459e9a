#include "audio/au_s3m_player.h"

#include <algorithm>

void AuScreamTrackerPlayer::reset() {
  AuPlayerLock guard(deviceLock(), lock_);
  resetBase();
  for (AuCell& cell : cells_) cell = AuCell{};
  read_ = readEnd_ = nullptr;
}

void AuScreamTrackerPlayer::startPattern(i32 pattern) {
  currentPattern_ = pattern;
  row_ = tick_ = 0;
  frameCounter_ = 0;
  const u8* data = song_->loaded() && pattern < AU_SONG_PATTERNS ? song_->pattern(pattern) : nullptr;
  read_ = data ? data + 2 : nullptr;
  readEnd_ = data ? song_->patternEnd(pattern) : nullptr;
}

bool AuScreamTrackerPlayer::unpackRow() {
  for (AuCell& cell : cells_) cell = AuCell{};
  if (!read_) return false;
  // A row that runs past the pattern's packed length ends the pattern's data there.
  auto take = [this](u8& out) {
    if (read_ >= readEnd_) return false;
    out = *read_++;
    return true;
  };
  u8 what = 0;
  while (take(what) && what != 0) {
    AuCell& cell = cells_[what & 31];
    bool ok = true;
    if (what & 32) ok = take(cell.note) && take(cell.instrument);
    if (ok && (what & 64)) {
      ok = take(cell.volume);
      cell.volume = static_cast<u8>(cell.volume + 1);
    }
    if (ok && (what & 128)) ok = take(cell.command) && take(cell.parameter);
    if (!ok) {
      read_ = nullptr;
      return false;
    }
  }
  if (read_ >= readEnd_ && what != 0) read_ = nullptr;
  return true;
}

void AuScreamTrackerPlayer::processRow() {
  if (!stepOrderList()) return;
  unpackRow();
  for (i32 c = 0; c < channelCount_; ++c) {
    playRowNote(c, cells_[c]);
    doRowEffects(c, cells_[c]);
  }
}

void AuScreamTrackerPlayer::processTick() {
  for (i32 c = 0; c < channelCount_; ++c) doTickEffects(c, cells_[c]);
}

void AuScreamTrackerPlayer::playRowNote(i32 c, const AuCell& cell) {
  AuChannelState& s = states_[c];
  AuMixerChannel* ch = mixerChannel(c);
  if (cell.instrument != 0 && cell.instrument <= song_->sampleCount() &&
      song_->sample(cell.instrument - 1).length != 0) {
    s.sample = cell.instrument;
    s.volume = song_->sample(cell.instrument - 1).defaultVolume;
    applyStateVolume(c);
  }
  if (cell.note >= 1 && cell.note <= 253 && cell.command != kCmdG) {
    if (ch) {
      if (s.sample) {
        const AuSampleInfo& info = song_->sample(s.sample - 1);
        ch->setSample(info.start, info.end, info.loopStart, info.pitchBase, info.format);
      }
      ch->setPan(s.pan);
      const i32 semitone = cell.note & 15;
      if (semitone < 12) {
        ch->playNote((cell.note >> 4) + 1, semitone);
        s.semitone = static_cast<u8>(semitone);
        s.octave = static_cast<u8>((cell.note >> 4) + 1);
        s.halfPeriod = static_cast<i16>(ch->halfPeriod());
      }
    }
  } else if (cell.note == 254 && ch) {
    ch->stop();
  }
  if (cell.volume != 0) {
    s.volume = static_cast<i16>((cell.volume - 1) & 127);
    applyStateVolume(c);
  }
  if (ch) ch->setPeriod(2 * s.halfPeriod);
}

void AuScreamTrackerPlayer::doRowEffects(i32 c, const AuCell& cell) {
  const u8 p = cell.parameter;
  switch (cell.command) {
    case kCmdA: speed_ = p; break;
    case kCmdB: jumpTo(p); break;
    case kCmdC: jumpTo(currentOrder + 1); break;
    case kCmdD: volumeSlide(c, p, true); break;
    case kCmdE: portamentoDown(c, p, true); break;
    case kCmdF: portamentoUp(c, p, true); break;
    case kCmdG: tonePortamento(c, cell.note, p, true); break;
    case kCmdH: vibrato(c, p, true); break;
    case kCmdK:
      volumeSlide(c, p, true);
      vibrato(c, 0, true);
      break;
    case kCmdO: sampleOffset(c, p, true); break;
    case kCmdS: specialCommand(c, p, true); break;
    case kCmdT: setTempo(p); break;
    case kCmdV: globalVolume_ = p; break;
    default: break;
  }
}

void AuScreamTrackerPlayer::doTickEffects(i32 c, const AuCell& cell) {
  const u8 p = cell.parameter;
  switch (cell.command) {
    case kCmdD: volumeSlide(c, p, false); break;
    case kCmdE: portamentoDown(c, p, false); break;
    case kCmdF: portamentoUp(c, p, false); break;
    case kCmdG: tonePortamento(c, cell.note, p, false); break;
    case kCmdH: vibrato(c, p, false); break;
    case kCmdK:
      volumeSlide(c, p, false);
      vibrato(c, 0, false);
      break;
    case kCmdS: specialCommand(c, p, false); break;
    default: break;
  }
}
