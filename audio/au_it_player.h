// The Impulse Tracker player: pattern channels mapped to host channels so a note can sound on while
// its pattern channel moves on, instrument volume envelopes, and linear pitch slides.
#pragma once

#include "audio/au_player.h"

// T(k) = round(8192 x (2^(k/96) - 1)) for k = 1 to 255: the factor, in 1/8192, of a pitch step of k
// ninety-sixths of an octave.
extern const u16 kAuSlideTable[255];

class AuImpulseTrackerPlayer : public AuSongPlayer {
 public:
  AuImpulseTrackerPlayer() = default;

  void reset() override;
  void setVolume(i32 volume) override;

  u8 hostOf(i32 patternChannel) const { return hostMap_[patternChannel]; }

 protected:
  i32 rowsInPattern() const override { return rowsInPattern_; }
  void startPattern(i32 pattern) override;
  void processRow() override;
  void processTick() override;

 private:
  void unpackRow();
  // The host a pattern channel plays on, or -1.
  i32 hostFor(i32 c) const;
  void playRowNote(i32 c, const AuCell& cell, bool rowTick);
  i32 allocateHostChannel(i32 c);
  void stepEnvelope(i32 h);
  void applyChannelVolume(i32 h);
  // Pattern channel c's effects on its host, on the row tick and on the later ticks of the row.
  void doRowEffects(i32 c);
  void doTickEffects(i32 c);
  void volumeSlide(i32 h, u8 parameter, bool rowTick) override;
  void portamentoDown(i32 h, u8 parameter, bool rowTick) override;
  void portamentoUp(i32 h, u8 parameter, bool rowTick) override;
  void tonePortamento(i32 h, u8 note, u8 parameter, bool rowTick) override;
  void vibrato(i32 h, u8 parameter, bool rowTick) override;
  void specialCommand(i32 h, u8 parameter, bool rowTick) override;

  struct Memory {
    u8 mask = 0;
    AuCell cell;
  };

  AuCell cells_[64];
  Memory memory_[64];
  i32 rowsInPattern_ = AU_PATTERN_ROWS;
  u8 hostMap_[AU_SONG_CHANNELS];
};
