/*
 * Plays ScreamTracker patterns by unpacking one row at a time into cells_ and driving the mixer
 * channels from it. The base sequencer calls startPattern() through stepOrderList(), then
 * processRow() on a row's first tick and processTick() on the others. The cells stay filled
 * between those calls, because the later ticks read their effects from them.
 */
#include "audio/au_s3m_player.h"

void AuScreamTrackerPlayer::reset() {
  AuPlayerLock guard(deviceLock(), lock_);
  resetBase();
  for (AuCell& cell : cells_) cell = AuCell{};
}

void AuScreamTrackerPlayer::startPattern(i32 pattern) {
  const u8* data = song_->pattern(pattern);
  // The first two bytes are the packed length that parse() has already used. With no data read_
  // stays null, and the pattern passes as empty rows.
  read_ = data ? data + 2 : nullptr;
  readEnd_ = data ? song_->patternEnd(pattern) : nullptr;
}

void AuScreamTrackerPlayer::unpackRow() {
  for (AuCell& cell : cells_) cell = AuCell{};
  if (!read_) return;
  // A row that runs past the pattern's packed length ends the pattern's data there.
  u8 what = 0;
  while (takePatternByte(what) && what != 0) {
    // The low five bits name the channel and the upper three say which fields follow: 0x23 brings
    // a note and an instrument for channel 3.
    AuCell& cell = cells_[what & 31];
    bool ok = true;
    if (what & 32) ok = takePatternByte(cell.note) && takePatternByte(cell.instrument);
    if (ok && (what & 64)) {
      ok = takePatternByte(cell.volume);
      // Stored one higher so that 0 can mean no volume; a byte of 255 wraps to 0 and counts as
      // none.
      cell.volume = static_cast<u8>(cell.volume + 1);
    }
    if (ok && (what & 128)) ok = takePatternByte(cell.command) && takePatternByte(cell.parameter);
    if (!ok) {
      read_ = nullptr;
      return;
    }
  }
  // A failed read leaves what unchanged, so a non-zero value here means the data stopped before
  // the row's end byte.
  if (read_ >= readEnd_ && what != 0) read_ = nullptr;
}

void AuScreamTrackerPlayer::processRow() {
  if (!stepOrderList()) return;
  unpackRow();
  for (i32 c = 0; c < channelCount_; ++c) {
    // The note comes first, because effects such as the sample offset act on the sample it has
    // just started.
    playRowNote(c, cells_[c]);
    doRowCommands(cells_[c]);
    doRowEffects(c);
  }
}

void AuScreamTrackerPlayer::processTick() {
  for (i32 c = 0; c < channelCount_; ++c) doTickEffects(c);
}

void AuScreamTrackerPlayer::doRowEffects(i32 c) { doChannelEffect(c, cells_[c], true); }

void AuScreamTrackerPlayer::doTickEffects(i32 c) { doChannelEffect(c, cells_[c], false); }

void AuScreamTrackerPlayer::playRowNote(i32 c, const AuCell& cell) {
  AuChannelState& s = states_[c];
  AuMixerChannel* ch = mixerChannel(c);
  // An instrument without sample data is passed over and the channel keeps its earlier one.
  // Without a note, only the volume changes at once; the new sample waits for the next note.
  if (cell.instrument != 0 && cell.instrument <= song_->sampleCount() &&
      song_->sample(cell.instrument - 1).length != 0) {
    s.sample = cell.instrument;
    s.volume = song_->sample(cell.instrument - 1).defaultVolume;
    applyStateVolume(c);
  }
  // With command G the note is only a target for tonePortamento(), so the sounding sample plays
  // on.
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
  // Comes after the instrument's default volume so that the volume column wins.
  if (cell.volume != 0) {
    s.volume = static_cast<i16>((cell.volume - 1) & 127);
    applyStateVolume(c);
  }
  // Takes back any vibrato bend left by the previous row's last tick.
  if (ch) ch->setPeriod(2 * s.halfPeriod);
}

void AuScreamTrackerPlayer::doRowCommands(const AuCell& cell) {
  // Reaches a channel only when its volume is next applied.
  if (cell.command == kCmdV) globalVolume_ = cell.parameter;
  else doSongCommand(cell);
}
